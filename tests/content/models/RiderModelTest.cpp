// The rider figure: the joints the rig drives, each with its meshes, bone lengths as published,
// one suit and one helmet material per rider, and pictures for every suit index.
#include "content/models/RiderModel.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace {

// Builds rider figures and finds their parts by name in the object tree, then checks the suit
// palette and the pictures made from it. The search goes depth first, tests the starting object
// before its children and returns the first match, or null when the name is nowhere below.
// Starting it from a joint rather than the root also proves that a part hangs under that joint.
engine::GameObject* FindDeep(engine::GameObject& root, const std::string& name) {
    if (root.Name() == name) {
        return &root;
    }
    for (std::size_t i = 0; i < root.transform().ChildCount(); ++i) {
        if (engine::GameObject* found = FindDeep(root.transform().Child(i).gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

TEST(RiderModel, BuildsEveryJointWithItsMeshesAndTheRigsLengths) {
    engine::GameObject& root = engine::GameObject::Create("Rider");
    const content::RiderParts parts = content::BuildRiderModel(root);
    for (const std::string joint : {"pelvis", "spine", "chest", "head", "upperArm_R", "lowerArm_R",
                                    "hand_R", "upperArm_L", "lowerArm_L", "hand_L", "upperLeg_R",
                                    "lowerLeg_R", "foot_R", "upperLeg_L", "lowerLeg_L", "foot_L"}) {
        SCOPED_TRACE(joint);
        engine::GameObject* object = FindDeep(root, joint);
        ASSERT_NE(object, nullptr);
        // The head has no mesh named after it; its three separate parts are checked after this
        // loop.
        if (joint != "head") {
            engine::GameObject* geometry = FindDeep(*object, joint + "_geo");
            ASSERT_NE(geometry, nullptr);
            auto* renderer = geometry->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_FALSE(renderer->mesh->indices.empty());
            // Compares pointers, not colours: every body mesh must use the very material that
            // parts.suit gives out, so that changing it there changes the whole suit.
            EXPECT_EQ(renderer->material(), parts.suit->material()) << "one suit material";
        }
    }
    for (const char* headPart : {"streetbiker_head", "rider_helm", "eye_visor"}) {
        engine::GameObject* part = FindDeep(*FindDeep(root, "head"), headPart);
        ASSERT_NE(part, nullptr) << headPart;
        EXPECT_NE(part->GetComponent<engine::MeshRenderer>(), nullptr) << headPart;
    }
    // The elbow, wrist, knee and ankle sit one bone length down their parents.
    EXPECT_FLOAT_EQ(FindDeep(root, "lowerArm_R")->transform().LocalPosition().y,
                    -content::RiderUpperArm);
    // The offset is negative because a child joint hangs below its parent along local y. One side
    // is measured per joint: right elbow and ankle, left wrist and knee.
    EXPECT_FLOAT_EQ(FindDeep(root, "hand_L")->transform().LocalPosition().y,
                    -content::RiderLowerArm);
    EXPECT_FLOAT_EQ(FindDeep(root, "lowerLeg_L")->transform().LocalPosition().y,
                    -content::RiderUpperLeg);
    EXPECT_FLOAT_EQ(FindDeep(root, "foot_R")->transform().LocalPosition().y,
                    -content::RiderLowerLeg);

    ASSERT_NE(parts.suit, nullptr);
    ASSERT_NE(parts.helmet, nullptr);
    EXPECT_EQ(parts.suit->material()->Name(), "rider_suit");
    EXPECT_EQ(parts.helmet->material()->Name(), "rider_helmet");
    // The helmet renderer must sit on the named object itself, not on a copy or a child.
    EXPECT_EQ(&parts.helmet->gameObject(), FindDeep(root, "rider_helm"));

    // Each rider is dressed on its own.
    engine::GameObject& other = engine::GameObject::Create("Rider");
    // The first rider still exists here, so differing pointers show that the two do not share a
    // material. Sharing one would let a change of one rider's suit recolour the other.
    const content::RiderParts otherParts = content::BuildRiderModel(other);
    EXPECT_NE(otherParts.suit->material(), parts.suit->material());
    EXPECT_NE(otherParts.helmet->material(), parts.helmet->material());
}

TEST(RiderModel, PaletteRepeatsAndEverySuitIndexHasItsPictures) {
    // Colours go in as tuples because a set needs an ordering. Two equal suits would merge and
    // leave the set smaller than the palette.
    std::set<std::tuple<float, float, float>> suits;
    for (int i = 0; i < content::RiderPaletteSize; ++i) {
        const glm::vec3 c = content::RiderSuitColours(i).suit;
        suits.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(suits.size(), static_cast<std::size_t>(content::RiderPaletteSize));
    // The index wraps at both ends: the palette size gives entry 0 and -1 gives the last one. A
    // bare % would not do for the second, as -1 % n is -1 in C++.
    EXPECT_EQ(content::RiderSuitColours(content::RiderPaletteSize).suit,
              content::RiderSuitColours(0).suit);
    EXPECT_EQ(content::RiderSuitColours(-1).suit,
              content::RiderSuitColours(content::RiderPaletteSize - 1).suit);

    auto catalogue = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(catalogue) << catalogue.Error();
    std::vector<game::CarData> cars = catalogue.Value();
    game::CarData beyond;
    // This index must keep its own number in the picture paths even though its colours come from
    // wrapping round the palette.
    beyond.suitIndex = content::RiderPaletteSize + 3;  // past the palette's end
    cars.push_back(beyond);
    // The pictures are made for the cars passed in, so the extra one has to be in the list by now.
    content::RegisterRiderPictures(cars);
    for (const game::CarData& car : cars) {
        for (const char* prefix : {"Driver/Textures/body_v", "Driver/Textures/helmet_v"}) {
            // The raw suit index ends the path: index 2 asks for "Driver/Textures/body_v2" and
            // "Driver/Textures/helmet_v2".
            const std::string path = prefix + std::to_string(car.suitIndex);
            const engine::Texture* picture = engine::Textures::Get(path);
            ASSERT_NE(picture, nullptr) << path;
            EXPECT_TRUE(picture->IsValid()) << path;
        }
    }
}

}  // namespace
