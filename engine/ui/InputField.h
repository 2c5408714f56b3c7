// A one-line text field (the rider's name, a promo code): a tap (or being selected with the
// keys) starts editing; typed text goes in at a blinking caret, the editing keys work, and
// Return, or a touch elsewhere, ends it. Only one field edits at a time; while one does, the
// device is asked for typed text (a phone shows its keyboard).
//
// Set-up: `textComponent` is the Text that shows the value (the field turns its wrapping and
// colour tags off, and writes the value into it: set the value with SetText); `placeholder` (a
// hint such as "Your name") shows while the value is empty. The caret is made on first use, as
// a child "Caret" of the text, in the text's colour. Text longer than the box runs past it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Image;
class Text;

class InputField : public Selectable,
                   public PointerClickHandler,
                   public SubmitHandler,
                   public CancelHandler {
public:
    // 0.5 s on, 0.5 s off, on the real clock (editing goes on while the game is paused).
    static constexpr double CaretBlinkSeconds = 0.5;
    // A held editing key repeats after 0.5 s, 20 times a second: the usual desktop pace.
    static constexpr double KeyRepeatDelaySeconds = 0.5;
    static constexpr double KeyRepeatIntervalSeconds = 0.05;

    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    // The most characters (not bytes) the value may hold; 0: no limit.
    int characterLimit = 0;
    // Canvas units.
    float caretWidth = 2.0f;
    // Raised with the new value after each edit, only when it changes.
    Event<const std::string&> onValueChanged;
    // Raised with the value when editing ends (Return, a touch elsewhere, another field).
    Event<const std::string&> onEndEdit;

    [[nodiscard]] const std::string& text() const { return _text; }
    // Sets the value (cut to characterLimit; invalid UTF-8 and control characters dropped).
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    [[nodiscard]] bool IsFocused() const { return _focused; }
    // Starts editing with the caret at the end (ends another field's editing first).
    void ActivateInputField();
    // Ends editing, raising onEndEdit.
    void DeactivateInputField();
    // The field being edited, or null.
    [[nodiscard]] static InputField* Focused();

    // In characters from the start.
    [[nodiscard]] int caretPosition() const;
    void SetCaretPosition(int characters);
    // The caret's picture (null until editing first began), for tests and looks.
    [[nodiscard]] Image* Caret() const;
    [[nodiscard]] bool IsCaretShown() const;

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;
    bool OnMove(glm::vec2 direction) override;
    // The back key while editing ends the edit (what was typed stays); the screen stays open.
    bool OnCancel() override;

    static void ResetState();

protected:
    void OnDisable() override;
    void Update() override;

private:
    // Sets the value from already clean text.
    void Assign(std::string clean, bool notify);
    [[nodiscard]] std::string Clean(std::string_view text, std::size_t roomCharacters) const;
    void Insert(std::string_view typed);
    void EraseBefore();
    void EraseAfter();
    // Ends editing without onEndEdit (the field is going away).
    void EndFocus();
    // Types `typed` in its order, erasing at each TypedBackspace; whether it erased.
    bool TypeInOrder(std::string_view typed);
    void ReadKeys(bool erasedInText);
    // Whether `key` acts this frame: pressed now, or held long enough to repeat.
    bool Repeats(KeyCode key, double now);
    // Ends editing when a new touch lands somewhere else.
    [[nodiscard]] bool TouchedElsewhere();
    void Refresh();
    void PlaceCaret();
    // The caret index (bytes) nearest to a point in the text's local units.
    [[nodiscard]] std::size_t CaretIndexAt(glm::vec2 local) const;

    std::string _text;
    std::size_t _caret = 0;  // byte offset, always at a character boundary
    bool _focused = false;
    bool _wasSelected = false;
    std::int64_t _focusFrame = -1;
    std::int64_t _endFrame = -1;
    double _blinkStart = 0.0;
    KeyCode _repeatKey = KeyCode::Count;
    // Set once the device has put an erasure in the typed text: its Backspace key is then only a
    // key, or a held one would erase twice (the device's repeats and this field's own).
    bool _erasesInText = false;
    double _repeatAt = 0.0;
    std::uint16_t _fingersDown = 0;  // bit per finger, to tell new touches
    Ref<GameObject> _caretObject;
    Image* _caretImage = nullptr;
};

}  // namespace engine
