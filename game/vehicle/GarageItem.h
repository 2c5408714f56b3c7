// The paints, decals and tire colours a motorbike offers in the garage. They are catalogue
// records (set with the motorbike catalogue); the garage builds its buttons from them.
#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace game {

// Common part of the three item kinds. Type() is part of the saved key of owned items, so its
// texts must never change.
class GarageItem {
public:
    virtual ~GarageItem() = default;

    // "color", "decal" or "tire".
    virtual std::string_view Type() const = 0;

    // Price 0 or less: owned without buying.
    bool IsFree() const { return price <= 0; }

    int price = 0;  // coins
    // Position in its motorbike's list of this kind; set when the catalogue is numbered.
    int index = 0;

protected:
    GarageItem() = default;
    GarageItem(const GarageItem&) = default;
    GarageItem(GarageItem&&) = default;
    GarageItem& operator=(const GarageItem&) = default;
    GarageItem& operator=(GarageItem&&) = default;
};

// A body paint.
class CarColor final : public GarageItem {
public:
    static constexpr std::string_view TypeName = "color";
    std::string_view Type() const override { return TypeName; }

    glm::vec4 mainColor{0.0f, 0.0f, 0.0f, 1.0f};  // RGBA 0..1, opaque black unless set
};

// A body decal: a picture laid over the paint, or none.
class CarDecal final : public GarageItem {
public:
    static constexpr std::string_view TypeName = "decal";
    // The folder of the item that takes any decal off the body.
    static constexpr std::string_view NoDecalFolder = "0";

    std::string_view Type() const override { return TypeName; }

    bool HasDecal() const { return folder != NoDecalFolder; }
    // Resource path of the decal picture; only meaningful when HasDecal().
    std::string DecalPath() const { return "Decals/" + folder + "/decal"; }

    std::string folder{NoDecalFolder};
    std::string sprite;  // name of the list thumbnail picture
};

// A tire colour.
class CarTire final : public GarageItem {
public:
    static constexpr std::string_view TypeName = "tire";
    std::string_view Type() const override { return TypeName; }

    glm::vec4 mainColor{0.0f, 0.0f, 0.0f, 1.0f};  // RGBA 0..1, opaque black unless set
};

}  // namespace game
