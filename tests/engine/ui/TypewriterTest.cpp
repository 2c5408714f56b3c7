// Typewriters: characters appear at the set rate with an event each (colour tags not counted,
// blanks counted, line breaks not), the drawn letters follow, Skip() shows the rest at once,
// and a screen shown again types again.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typewriter.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Typewriter;

class TypewriterTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& rect = Box("Tip", {640, 360}, {800, 200});
        text = &rect.gameObject().AddComponent<engine::Text>();
        typewriter = &rect.gameObject().AddComponent<Typewriter>();
        typewriter->charactersPerSecond = 10;
        (void)typewriter->characterShown.Add(
            [this](int index, char32_t c) { shown.emplace_back(index, c); });
        (void)typewriter->finished.Add([this] { ++finished; });
    }
    // Quads the text would draw now.
    [[nodiscard]] std::size_t DrawnQuads() const {
        engine::UiMesh mesh;
        text->Populate(mesh);
        return mesh.QuadCount();
    }

    engine::Text* text = nullptr;
    Typewriter* typewriter = nullptr;
    std::vector<std::pair<int, char32_t>> shown;
    int finished = 0;
};

TEST_F(TypewriterTest, TypesAtItsRateWithoutCountingTags) {
    // Set after the typewriter was enabled: it reads the text in its first frame.
    text->text = "Go <color=#ff8000>now</color>!";
    EXPECT_EQ(DrawnQuads(), 0U);
    Frames(21);  // 0.35 s at 10 a second
    EXPECT_EQ(shown, (std::vector<std::pair<int, char32_t>>{{0, U'G'}, {1, U'o'}, {2, U' '}}));
    EXPECT_EQ(text->visibleCharacters, 3);
    EXPECT_EQ(DrawnQuads(), 2U);  // the blank draws nothing
    EXPECT_TRUE(typewriter->IsPlaying());
    Frames(21);
    ASSERT_EQ(shown.size(), 7U);
    EXPECT_EQ(shown[3], std::make_pair(3, U'n'));  // the tagged word comes next, tag unseen
    EXPECT_EQ(shown.back(), std::make_pair(6, U'!'));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(typewriter->IsPlaying());
    EXPECT_EQ(text->visibleCharacters, -1);
    Frames(30);
    EXPECT_EQ(finished, 1);
}

TEST_F(TypewriterTest, LineBreaksAreNotCharactersAndIndicesMatchTheLetters) {
    text->text = "ab\ncd";
    Frames(60);
    ASSERT_EQ(shown.size(), 4U);
    EXPECT_EQ(shown[2], std::make_pair(2, U'c'));
    // Text numbers its letters the same way.
    EXPECT_EQ(text->Letters()[2].charIndex, 2);
}

TEST_F(TypewriterTest, SkipShowsTheRestAtOnce) {
    text->text = "Ride through traffic";
    Frames(6);
    ASSERT_EQ(shown.size(), 1U);
    typewriter->Skip();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(text->visibleCharacters, -1);
    EXPECT_EQ(typewriter->ShownCount(), 20);
    Frames(30);
    EXPECT_EQ(shown.size(), 1U);  // no events for what was skipped
}

TEST_F(TypewriterTest, ShownAgainItTypesAgainOnItsClock) {
    text->text = "Hi";
    Frames(30);
    EXPECT_EQ(finished, 1);
    typewriter->gameObject().SetActive(false);
    typewriter->gameObject().SetActive(true);
    EXPECT_EQ(text->visibleCharacters, 0);
    // Paused game: a game-clock typewriter waits, a real-clock one types.
    engine::Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(typewriter->ShownCount(), 0);
    typewriter->useRealTime = true;
    Frames(30);
    EXPECT_EQ(finished, 2);
}

}  // namespace
