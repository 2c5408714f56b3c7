// The message popup: pooled buttons, the end-of-frame show and the record kept without a screen.
#include "game/menus/PopupController.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/hud/DialogFocus.h"
#include "game/menus/Localize.h"
#include "game/run/GameColors.h"

namespace game {
namespace {

// Does nothing where the scene has no MenuSoundController, so the popup still works there,
// silently.
void PlaySound(AudioType type) {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(type);
    }
}

// With a Localize beside the label, the term is handed over and resolved by it. Without one, the
// term is looked up once, so the label keeps that wording until the next call.
void ShowTerm(engine::Text* label, const std::string& term) {
    if (label == nullptr) {
        return;
    }
    if (auto* localize = label->gameObject().GetComponent<Localize>()) {
        localize->target = label;
        localize->SetTerm(term);
    } else {
        label->text = engine::Localization::Get(term);
    }
}

// A text that is no term: the label shows it as given and follows no language change.
void ShowText(engine::Text* label, const std::string& text) {
    if (label == nullptr) {
        return;
    }
    if (auto* localize = label->gameObject().GetComponent<Localize>()) {
        // An earlier popup may have left its term here. With the term emptied, ShownTerm falls
        // through to the label's own text, and writing the text last makes it the final word.
        localize->SetTerm({});
    }
    label->text = text;
}

// Gives back the term rather than its translation where a Localize holds one, so the result does
// not vary with the language. Otherwise it is whatever the label reads.
std::string ShownTerm(const engine::Text* label) {
    if (label == nullptr) {
        return {};
    }
    if (const auto* localize = label->gameObject().GetComponent<Localize>();
        localize != nullptr && !localize->Term().empty()) {
        return localize->Term();
    }
    return label->text;
}

// The clickable component is looked up on the sprite's object, not on buttonObject. Callers must
// expect null, either for a missing sprite or for a sprite without a Button.
engine::Button* ClickableOf(const PopupButton& button) {
    return button.buttonSprite != nullptr
               ? button.buttonSprite->gameObject().GetComponent<engine::Button>()
               : nullptr;
}

}  // namespace

// Stands in for the popup while Instance() is null: the static functions below read and write this
// record instead.
PopupController::Fallback PopupController::_fallback;

// [Section] Static interface

void PopupController::Display(std::string_view title, std::string_view message) {
    // Call Display before AddButton: both the popup and the record drop their earlier buttons
    // here.
    if (PopupController* popup = Instance()) {
        popup->DisplayHere(title, message, false);
        return;
    }
    _fallback.isOpen = true;
    _fallback.title = title;
    _fallback.message = message;
    _fallback.buttons.clear();
}

void PopupController::DisplayText(std::string_view title, std::string_view messageText) {
    if (PopupController* popup = Instance()) {
        popup->DisplayHere(title, messageText, true);
        return;
    }
    // The record does not tell a term from plain text; Message() returns either as it was given.
    Display(title, messageText);
}

void PopupController::AddButton(std::string_view text, std::function<void()> action,
                                PopupButtonColor color) {
    if (PopupController* popup = Instance()) {
        popup->AddButtonHere(text, std::move(action), color);
        return;
    }
    _fallback.buttons.push_back({std::string(text), std::move(action), color});
}

void PopupController::Hide() {
    if (PopupController* popup = Instance()) {
        popup->HideHere();
        return;
    }
    _fallback.isOpen = false;
}

bool PopupController::IsOpen() {
    if (PopupController* popup = Instance()) {
        // Follows what is on screen, so a popup waiting for the end of its frame does not count as
        // open yet, and PressButton refuses it until then.
        return popup->container != nullptr && popup->container->ActiveInHierarchy();
    }
    return _fallback.isOpen;
}

// [Section] Read by tests and tools

std::string PopupController::Title() {
    if (PopupController* popup = Instance()) {
        return ShownTerm(popup->titleLabel);
    }
    return _fallback.title;
}

std::string PopupController::Message() {
    if (PopupController* popup = Instance()) {
        return ShownTerm(popup->messageLabel);
    }
    return _fallback.message;
}

std::vector<PopupButtonRecord> PopupController::Buttons() {
    if (PopupController* popup = Instance()) {
        std::vector<PopupButtonRecord> shown;
        for (const PopupButton& button : popup->activeButtons) {
            shown.push_back(button.record);
        }
        return shown;
    }
    return _fallback.buttons;
}

// Shared by real clicks and PressButton. The popup hides before the action runs because the action
// may display another popup, which a later hide would close. The action is taken by value because
// HideHere clears the button's record and removes its click handler.
void PopupController::Click(PopupController* popup, std::function<void()> action) {
    PlaySound(AudioType::UI_CLICK);
    if (popup != nullptr) {
        popup->HideHere();
    }
    if (action) {
        action();
    }
}

bool PopupController::PressButton(std::string_view text) {
    if (!IsOpen()) {
        return false;
    }
    if (PopupController* popup = Instance()) {
        for (const PopupButton& button : popup->activeButtons) {
            engine::Button* clickable = ClickableOf(button);
            // Compares with the text given to AddButton, not its translation. Of two buttons with
            // the same text, the first that can be pressed wins.
            if (button.record.text == text && clickable != nullptr &&
                clickable->IsActiveAndEnabled() && clickable->IsInteractable()) {
                // What the click does, done here rather than by raising the button's event: a
                // press from outside a frame (a tool, a test) makes a scene load at once, which
                // would destroy the button while its event is still being raised.
                Click(popup, std::function<void()>(button.record.action));
                // Leave the loop at once: HideHere has emptied the vector being walked.
                return true;
            }
        }
        return false;
    }
    for (const PopupButtonRecord& button : _fallback.buttons) {
        if (button.text == text) {
            // The action may open the popup again; it must run on its own copy.
            std::function<void()> action = button.action;
            Hide();
            if (action) {
                action();
            }
            // Return without touching the record's buttons again, as an action that calls Display
            // has cleared them.
            return true;
        }
    }
    return false;
}

// [Section] The screen

void PopupController::Awake() {
    _instance.Claim(*this);
    if (container != nullptr) {
        container->SetActive(false);
    }
    for (const PopupButton& button : usableButtons) {
        if (button.buttonObject != nullptr) {
            button.buttonObject->SetActive(false);
        }
    }
}

void PopupController::DisplayHere(std::string_view title, std::string_view message,
                                  bool messageIsText) {
    // Clears the previous popup and any show still pending, so of two Display calls in one frame
    // only the second appears.
    HideHere();
    // Kept as members because the routine reads them at the end of the frame, after the caller's
    // views may have expired.
    _titleTerm = title;
    _messageTerm = message;
    _messageIsText = messageIsText;
    if (gameObject().ActiveInHierarchy()) {
        _showing = StartRoutine(ShowAtEndOfFrame());
    } else {
        // No routine runs on a hidden screen; show it now rather than never.
        ShowNow();
    }
}

// The wait lets the AddButton calls that follow Display in the same frame take effect, so ShowNow
// finds the first button to focus.
engine::Routine PopupController::ShowAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    ShowNow();
}

void PopupController::ShowNow() {
    // The wait is over; clearing the handle keeps a later HideHere from stopping a routine that
    // has done its work.
    _showing = {};
    // Its first button has the keys and the pad; closing gives the focus back.
    engine::GameObject* first =
        !activeButtons.empty() && activeButtons.front().buttonSprite != nullptr
            ? &activeButtons.front().buttonSprite->gameObject()
            : nullptr;
    FocusDialogOn(container, first, FocusPriority);
    if (container != nullptr) {
        container->SetActive(true);
    }
    ShowTerm(titleLabel, _titleTerm);
    if (_messageIsText) {
        ShowText(messageLabel, _messageTerm);
    } else {
        ShowTerm(messageLabel, _messageTerm);
    }
    PlaySound(AudioType::UI_POPUP);
}

void PopupController::AddButtonHere(std::string_view text, std::function<void()> action,
                                    PopupButtonColor color) {
    // A button is either in usableButtons or in activeButtons, so an empty pool means all are
    // showing. The extra button is dropped with its action, and the popup keeps the others.
    if (usableButtons.empty()) {
        engine::Log::Error("popup: no free button for '{}'; the pool holds {} and all are in use",
                           text, activeButtons.size());
        return;
    }
    PopupButton button = std::move(usableButtons.front());
    usableButtons.erase(usableButtons.begin());
    button.record = {std::string(text), std::move(action), color};

    const bool yellow = color == PopupButtonColor::Yellow;
    if (button.buttonSprite != nullptr) {
        const engine::SpritePtr& sprite = yellow ? yellowSprite : graySprite;
        if (sprite) {
            button.buttonSprite->sprite = sprite;
        }
    }
    if (button.buttonLabel != nullptr) {
        button.buttonLabel->color =
            yellow ? GameColors::popupButtonYellow : GameColors::popupButtonGray;
        ShowTerm(button.buttonLabel, button.record.text);
    }
    if (button.buttonObject != nullptr) {
        button.buttonObject->SetActive(true);
        // Pool order drifts, since buttons leave from the front and return at the back: with A, B,
        // C, a popup using A and B leaves C, A, B, so the next one starts with C. Moving each
        // button last among its siblings keeps them in the order they were added.
        button.buttonObject->SetAsLastSibling();
    }
    if (engine::Button* clickable = ClickableOf(button)) {
        // The handler holds a reference it resolves at click time; Click accepts null and then
        // just runs the action.
        const engine::Ref<PopupController> self(this);
        // The closure owns its own copy of the action: Hide unbinds it before the action runs.
        button.clickToken = clickable->onClick.Add(
            [self, action = button.record.action] { Click(self.Get(), action); });
    }
    activeButtons.push_back(std::move(button));
}

void PopupController::HideHere() {
    if (!_showing.IsNull()) {
        // A popup hidden in the frame it was displayed must not appear at the frame's end.
        StopRoutine(_showing);
        _showing = {};
    }
    if (container != nullptr) {
        container->SetActive(false);
    }
    for (PopupButton& button : activeButtons) {
        if (engine::Button* clickable = ClickableOf(button)) {
            // Without this, a reused button would run its old action as well as the new one.
            clickable->onClick.Remove(button.clickToken);
        }
        button.clickToken = {};
        button.record = {};
        if (button.buttonObject != nullptr) {
            button.buttonObject->SetActive(false);
        }
        usableButtons.push_back(std::move(button));
    }
    activeButtons.clear();
}

void PopupController::ResetState() {
    _instance.Reset();
    // Also releases the recorded actions and whatever they captured.
    _fallback = Fallback{};
}

LANESPLIT_REGISTER_RESET(PopupController, &PopupController::ResetState);

}  // namespace game
