// The class-wide input state: held keys and buttons, the edges a frame sees (taps shorter
// than a frame included), the "Horizontal" axis from a stick or the keys, and the poll hook
// that rolls the edges at the start of every frame.
#include "engine/input/Input.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/frame.h"

namespace engine {
namespace {

// Plays the part of a platform backend: Set and Add calls feed the class-wide state, BeginFrame
// starts a frame, and the getters show what game code would read. Held state changes as soon as it
// is fed, while edges and typed text wait for the next BeginFrame and are gone after the one that
// follows. The order is therefore feed, roll, read. Since the state is static, it outlives a
// single test; ResetState clears it at once, whereas ReleaseAll lets go of held keys so that their
// up edges still arrive.
TEST(InputTest, EdgesLastExactlyOneFrame) {
    Input::SetKey(KeyCode::Space, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));  // not before the frame rolls it in
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::SetKey(KeyCode::Space, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

// The button is up both before the feed and at the roll, so comparing held state between frames
// would miss the tap. The edges have to be noted as the changes come in.
TEST(InputTest, TapShorterThanAFrameGivesBothEdges) {
    Input::SetJoystickButton(Input::ButtonX, true);
    Input::SetJoystickButton(Input::ButtonX, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetJoystickButtonDown(Input::ButtonX));
    EXPECT_TRUE(Input::GetJoystickButtonUp(Input::ButtonX));
    EXPECT_FALSE(Input::GetJoystickButton(Input::ButtonX));
}

// Only a change from up to down counts as a press. Otherwise such a backend would trigger a key's
// action every frame.
TEST(InputTest, RepeatedHeldFeedIsNoNewPress) {
    Input::SetKey(KeyCode::UpArrow, true);
    Input::BeginFrame();
    Input::SetKey(KeyCode::UpArrow, true);  // a backend that reports held every poll
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
}

// Indices past either end must be harmless to feed and to read.
TEST(InputTest, ButtonsOutsideThePadReadAsReleased) {
    LogCapture capture;
    Input::SetJoystickButton(10, true);
    Input::SetJoystickButton(-1, true);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetJoystickButton(10));
    EXPECT_FALSE(Input::GetJoystickButtonDown(-1));
}

TEST(InputTest, HorizontalAxisPrefersTheStickThenTheKeys) {
    struct Case {
        float stick;
        // Always two entries; only the first keyCount are pressed and the rest are filler.
        std::array<KeyCode, 2> keys;
        int keyCount;
        float expected;
    };
    // A stick off centre wins outright: -0.4 with the right arrow held stays -0.4, not 0.6. Only
    // at 0 do the keys count, each adding 1 or -1.
    const Case cases[] = {
        {0.0f, {KeyCode::RightArrow, KeyCode::RightArrow}, 1, 1.0f},
        {0.0f, {KeyCode::A, KeyCode::A}, 1, -1.0f},
        {0.0f, {KeyCode::LeftArrow, KeyCode::D}, 2, 0.0f},  // both ways cancel
        {-0.4f, {KeyCode::RightArrow, KeyCode::RightArrow}, 1, -0.4f},
        {2.5f, {KeyCode::A, KeyCode::A}, 0, 1.0f},  // fed values are clamped
        {0.0f, {KeyCode::A, KeyCode::A}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // Without the reset the right arrow of the first row would still be held in the second and
        // cancel A, giving 0 instead of -1.
        Input::ResetState();
        Input::SetAxis("Horizontal", c.stick);
        for (int i = 0; i < c.keyCount; ++i) {
            Input::SetKey(c.keys[static_cast<std::size_t>(i)], true);
        }
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.expected) << c.stick;
    }
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// Nine names are fed: the eighth, a7, is still kept, while the ninth reads as 0 and is named in
// the log.
TEST(InputTest, AxesBeyondTheTableAreRefusedWithAWarning) {
    LogCapture capture;
    const char* names[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"};
    for (const char* name : names) {
        Input::SetAxis(name, 0.5f);
    }
    EXPECT_FLOAT_EQ(Input::GetAxis("a7"), 0.5f);
    EXPECT_EQ(Input::GetAxis("a8"), 0.0f);
    EXPECT_TRUE(capture.Contains("a8"));
}

TEST(InputTest, TouchesAndAccelerometerAreKeptAsFed) {
    const std::array<Touch, 2> touches{Touch{1, {10.0f, 20.0f}, {1.0f, 0.0f}, TouchPhase::Moved},
                                       Touch{4, {30.0f, 40.0f}, {0.0f, 0.0f}, TouchPhase::Began}};
    Input::SetTouches(touches);
    Input::SetAcceleration({0.3f, -0.9f, 0.1f});
    ASSERT_EQ(Input::touchCount(), 2);
    // The argument is a position in the list, not a finger id: entry 1 is finger 4.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.3f);
    Input::ReleaseAll();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputTest, ReleaseAllGivesUpEdgesForHeldKeys) {
    Input::SetKey(KeyCode::LeftShift, true);
    Input::BeginFrame();
    // The release is fed like any other, so the next roll turns it into an up edge and game code
    // can end what the key began.
    Input::ReleaseAll();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
}

TEST(InputTest, PollHookFeedsThenRollsBeforeTheFrameReadsInput) {
    int polls = 0;
    // The callback only feeds. BeginFrame is not called in this test, so the edges seen below come
    // from the roll that follows the callback within each step. The key is down in poll 1 and up
    // from poll 2 on.
    Input::InstallPollHook([&polls] {
        ++polls;
        Input::SetKey(KeyCode::Return, polls == 1);
    });
    Frame::Step(Frame::HeadlessStepSeconds);
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));  // fed in this frame's poll, seen this frame
    Frame::Step(Frame::HeadlessStepSeconds);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    // The callback holds a reference to the local polls, so it must be removed before the test
    // returns.
    Frame::SetPollInputHook({});
}

TEST(InputTest, ProcessResetReleasesEverything) {
    Input::SetKey(KeyCode::Escape, true);
    Input::SetAxis("Horizontal", 1.0f);
    Input::BeginFrame();
    // The roll before this has made the down edge visible, and the reset must clear it without
    // waiting for another BeginFrame.
    Input::ResetState();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST(InputTest, TypedTextLastsExactlyOneFrame) {
    Input::AddInputText("Zo");
    // A two-byte UTF-8 character in a call of its own: text is appended in the order fed.
    Input::AddInputText("\xC3\xAB");
    EXPECT_EQ(Input::inputString(), "");  // not before the frame rolls it in
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "Zo\xC3\xAB");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
    // Focus lost: what was typed but not yet read is dropped.
    Input::AddInputText("x");
    Input::ReleaseAll();
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST(InputTest, TooMuchTextInAFrameIsCutAtACharacterBoundary) {
    LogCapture capture;
    // Leaves exactly one byte free. Storing one byte of the next character would make the string
    // invalid UTF-8, so that character is dropped whole and the filler stays untouched.
    const std::string filler(Input::MaxInputTextBytes - 1, 'a');
    Input::AddInputText(filler);
    Input::AddInputText("\xE2\x82\xAC");  // a three-byte euro sign with room for one byte
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), filler);
    EXPECT_TRUE(capture.Contains("dropped"));
}

// Unlike edges and typed text, this flag survives BeginFrame. The first check needs a state in
// which nobody has set it yet.
TEST(InputTest, TextInputWishIsKeptUntilReset) {
    EXPECT_FALSE(Input::TextInputWanted());
    Input::SetTextInputWanted(true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::TextInputWanted());
    Input::ResetState();
    EXPECT_FALSE(Input::TextInputWanted());
}

}  // namespace
}  // namespace engine
