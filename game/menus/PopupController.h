// The scene's one message popup: a title, a message and up to two coloured buttons, all
// localization terms. Display shows it at the end of the frame, so buttons added right after
// it in the same frame appear together with it; any button closes it before running its action.
// While open it holds the keyboard and game-pad focus on its first button and gives it back
// when it closes. A scene without a popup screen (headless tools, bare test scenes) still gets the
// whole static interface: what would be shown is kept, and PressButton presses it.
//
// Index: [Section] Scene fields · Static interface · Read by tests and tools
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Sprite.h"
#include "game/run/Enums.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// What an added button carries: its term, its action (may be empty) and its colour.
struct PopupButtonRecord {
    std::string text;  // localization term
    std::function<void()> action;
    PopupButtonColor color = PopupButtonColor::Gray;
};

// One pooled button of the popup screen.
struct PopupButton {
    engine::GameObject* buttonObject = nullptr;  // shown while in use
    engine::Image* buttonSprite = nullptr;       // its background, carrying the engine::Button
    engine::Text* buttonLabel = nullptr;
    // While in use: what it was added with and its click binding.
    PopupButtonRecord record;
    engine::EventToken clickToken;
};

class PopupController : public engine::Behaviour {
public:
    // Over every screen's focus layer (screens keep the default 0).
    static constexpr int FocusPriority = 100;

    [[nodiscard]] static PopupController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<PopupController> _instance;

    // [Section] Scene fields (set by the screen's builder)
    engine::Text* titleLabel = nullptr;
    engine::Text* messageLabel = nullptr;
    engine::GameObject* container = nullptr;
    engine::SpritePtr yellowSprite;
    engine::SpritePtr graySprite;
    // The hidden buttons, as many as the most any popup adds (two).
    std::vector<PopupButton> usableButtons;
    // The buttons in use, in the order added (and shown).
    std::vector<PopupButton> activeButtons;

    // [Section] Static interface
    // Hides any popup, then at the end of this frame shows this one.
    static void Display(std::string_view title, std::string_view message);
    // The same with a message already in the player's language (a term whose blanks the caller
    // filled in, such as the level that opens a mode); the title is still a term.
    static void DisplayText(std::string_view title, std::string_view messageText);
    // The next button, after those added before; its click plays the click sound, closes the
    // popup, then runs `action` when there is one.
    static void AddButton(std::string_view text, std::function<void()> action,
                          PopupButtonColor color);
    static void Hide();
    [[nodiscard]] static bool IsOpen();

    // [Section] Read by tests and tools
    // The terms shown (the labels' texts when they carry no term).
    [[nodiscard]] static std::string Title();
    [[nodiscard]] static std::string Message();
    [[nodiscard]] static std::vector<PopupButtonRecord> Buttons();
    // Presses the shown button with this term as a click would. False when the popup is closed
    // or has no such button.
    static bool PressButton(std::string_view text);

    static void ResetState();

protected:
    void Awake() override;

private:
    void DisplayHere(std::string_view title, std::string_view message, bool messageIsText);
    void AddButtonHere(std::string_view text, std::function<void()> action, PopupButtonColor color);
    void HideHere();
    // What a button's click does: the click sound, the popup hidden, then the action (its own
    // copy, so hiding, which unbinds the button, cannot take it away mid-call).
    static void Click(PopupController* popup, std::function<void()> action);
    engine::Routine ShowAtEndOfFrame();
    void ShowNow();

    std::string _titleTerm;
    std::string _messageTerm;  // or the message's text, when _messageIsText
    bool _messageIsText = false;
    engine::RoutineHandle _showing;

    // The record kept when the scene has no popup screen.
    struct Fallback {
        bool isOpen = false;
        std::string title;
        std::string message;
        std::vector<PopupButtonRecord> buttons;
    };
    static Fallback _fallback;
};

}  // namespace game
