// Text field editing: focus, typed text and editing keys, the caret and its blink.
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// Edits one line of UTF-8 text through a caret kept as a byte offset on a character boundary.
// Typing, erasing and setting the value each build a whole new string and hand it to Assign, which
// corrects the caret, updates the display through Refresh and raises the change event. A static
// slot shared by the fields names the one being edited; ActivateInputField fills it and EndFocus
// empties it. While editing, Update takes typed text first, then checks whether the field was
// left, then reads the editing keys and places the caret.
Ref<InputField>& FocusedSlot() {
    static Ref<InputField> focused;
    return focused;
}

// Newline and tab fall below 0x20, so pasted or typed line breaks cannot split the single line.
bool IsControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

// How the field's text lays out on its one line, measured the way Text lays it out (same
// face, pixel size and alignment), so the caret lands between the drawn letters.
class LineMeasure {
public:
    // Glyphs are measured at a whole pixel size and divided back by the scale, so results are in
    // canvas units. Font size 15 at scale 1.5 gives 22.5, rounded to 23 px; an advance of 12 px
    // then reads as 8 units.
    explicit LineMeasure(Text& text)
        : _scale(Canvas::ScaleFactor()),
          _px(std::max(1, static_cast<int>(std::lround(text.UsedFontSize() * _scale)))),
          _face(Font::Get(text.font)) {}

    [[nodiscard]] float Advance(char32_t cp) const {
        // Text's own estimate when no font could be opened.
        return (_face != nullptr ? _face->GetGlyph(cp, _px).advancePx
                                 : static_cast<float>(_px) * 0.55f) /
               _scale;
    }
    [[nodiscard]] float Ascent() const {
        return (_face != nullptr ? _face->AscentPx(_px) : static_cast<float>(_px) * 0.8f) / _scale;
    }
    // Negative, being below the baseline, so Ascent() - Descent() is the full line height: with no
    // font, 0.8 + 0.2 = 1 times the pixel size.
    [[nodiscard]] float Descent() const {
        return (_face != nullptr ? _face->DescentPx(_px) : static_cast<float>(_px) * -0.2f) /
               _scale;
    }
    // The line's width as Text aligns it: up to the end of its last letter that is not blank.
    [[nodiscard]] float LineWidth(std::string_view s) const {
        float x = 0.0f;
        float width = 0.0f;
        // Decode moves i past the character it reads, so the loop has no step of its own.
        for (std::size_t i = 0; i < s.size();) {
            const char32_t cp = utf8::Decode(s, i);
            x += Advance(cp);
            // Blanks inside the line still count, because x keeps running: "a b " with advances of
            // 5 takes x through 5, 10, 15, 20 and width through 5, 5, 15, 15.
            if (cp != U' ') {
                width = x;
            }
        }
        return width;
    }

private:
    // Must stay declared before _px, whose initializer reads it: members are initialized in
    // declaration order.
    float _scale;
    int _px;
    Font* _face;
};

// The left end of the line in the text's local units.
float LineLeft(const Text& text, const UiRect& rect, float lineWidth) {
    // The remainder is the column of the alignment: left, centre, right. With x = -50, width 100
    // and a line of 40, the line starts at -50, -20 or 10. A line wider than the box sticks out on
    // both sides when centred and to the left when right-aligned.
    switch (static_cast<int>(text.alignment) % 3) {
        case 1:
            return rect.x + (rect.width - lineWidth) * 0.5f;
        case 2:
            return rect.x + rect.width - lineWidth;
        default:
            return rect.x;
    }
}

}  // namespace

// [Section] Value

std::string InputField::Clean(std::string_view text, std::size_t roomCharacters) const {
    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size() && kept < roomCharacters;) {
        bool valid = false;
        const char32_t cp = utf8::Decode(text, i, &valid);
        // Dropped characters use up no room: with room for 3, "a", newline, "bcd" gives "abc". The
        // loop relies on Decode having moved i even for invalid bytes.
        if (!valid || IsControl(cp)) {
            continue;
        }
        utf8::Append(out, cp);
        ++kept;
    }
    return out;
}

void InputField::SetText(std::string_view text) {
    // The largest size_t stands for no limit; a negative characterLimit counts as none, like 0.
    const std::size_t room = characterLimit > 0 ? static_cast<std::size_t>(characterLimit)
                                                : static_cast<std::size_t>(-1);
    Assign(Clean(text, room), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    const std::size_t room = characterLimit > 0 ? static_cast<std::size_t>(characterLimit)
                                                : static_cast<std::size_t>(-1);
    Assign(Clean(text, room), false);
}

// Trusts the caller to pass text already through Clean or cut from _text at character boundaries;
// neither the limit nor the encoding is checked here.
void InputField::Assign(std::string clean, bool notify) {
    const bool changed = clean != _text;
    _text = std::move(clean);
    _caret = std::min(_caret, _text.size());
    // The old offset may fall inside a character of the new text, so step back over continuation
    // bytes (binary 10xxxxxx). Caret 2 in "abc" becomes 1 when the text turns into "aé", whose
    // third byte continues the é.
    while (_caret > 0 && _caret < _text.size() &&
           (static_cast<unsigned char>(_text[_caret]) & 0xC0U) == 0x80U) {
        --_caret;
    }
    Refresh();
    // Raised last, so a handler finds the value, caret and display already up to date.
    if (changed && notify) {
        onValueChanged.Raise(_text);
    }
}

void InputField::Insert(std::string_view typed) {
    std::size_t room = static_cast<std::size_t>(-1);
    if (characterLimit > 0) {
        // The limit is in characters while the caret is in bytes: "héllo" is 6 bytes but 5
        // characters, so a limit of 5 leaves no room and nothing is inserted.
        const std::size_t count = utf8::CountCharacters(_text);
        const auto limit = static_cast<std::size_t>(characterLimit);
        room = count < limit ? limit - count : 0;
    }
    const std::string clean = Clean(typed, room);
    if (clean.empty()) {
        return;
    }
    std::string next = _text;
    next.insert(_caret, clean);
    // Moved before Assign, which checks the caret against the new, longer text; checked against
    // the old text it could be cut short.
    _caret += clean.size();
    Assign(std::move(next), true);
}

void InputField::EraseBefore() {
    if (_caret == 0) {
        return;
    }
    // Goes back a whole character, so a multi-byte letter is never left half erased.
    const std::size_t from = utf8::Previous(_text, _caret);
    std::string next = _text;
    next.erase(from, _caret - from);
    // Without this the caret would slip past the next letter: erasing "b" from "abc" with the
    // caret at 2 must leave it at 1, between "a" and "c".
    _caret = from;
    Assign(std::move(next), true);
}

void InputField::EraseAfter() {
    if (_caret >= _text.size()) {
        return;
    }
    // The caret keeps its offset here, as the text after it slides up to meet it.
    const std::size_t to = utf8::Next(_text, _caret);
    std::string next = _text;
    next.erase(_caret, to - _caret);
    Assign(std::move(next), true);
}

int InputField::caretPosition() const {
    return static_cast<int>(utf8::CountCharacters(std::string_view(_text).substr(0, _caret)));
}

void InputField::SetCaretPosition(int characters) {
    // Walks from the start one character at a time: zero or a negative number gives the start, and
    // a number past the end stops at the end.
    std::size_t at = 0;
    for (int k = 0; k < characters && at < _text.size(); ++k) {
        at = utf8::Next(_text, at);
    }
    _caret = at;
    // Restarting the blink makes the caret lit right after it moves.
    _blinkStart = Time::realtimeSinceStartupAsDouble();
    Refresh();
}

// [Section] Focus

InputField* InputField::Focused() {
    return FocusedSlot().Get();
}

void InputField::ActivateInputField() {
    if (_focused || !IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // The other field raises its onEndEdit here, before this one is marked focused or takes the
    // slot.
    if (InputField* other = Focused(); other != nullptr && other != this) {
        other->DeactivateInputField();
    }
    _focused = true;
    FocusedSlot() = this;
    // Update reads no text or keys until a later frame, so the key press that began the editing is
    // not also taken as input to it.
    _focusFrame = Time::frameCount();
    _caret = _text.size();
    _blinkStart = Time::realtimeSinceStartupAsDouble();
    // A key already held when editing starts does not repeat until it is pressed again.
    _repeatKey = KeyCode::Count;
    const EventSystem* events = EventSystem::Current();
    // Remembered so that Update ends the editing only when the selection really moves away, and
    // not when the field was activated without being selected.
    _wasSelected = events != nullptr && events->Selected() == &gameObject();
    Input::SetTextInputWanted(true);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    // Focus is gone before the event is raised, so a handler that calls DeactivateInputField again
    // returns at once and does not raise it twice.
    EndFocus();
    onEndEdit.Raise(_text);
}

void InputField::EndFocus() {
    if (!_focused) {
        return;
    }
    _focused = false;
    _endFrame = Time::frameCount();
    // The slot and the text input request are shared, so they are released only while they belong
    // to this field.
    if (FocusedSlot().Get() == this) {
        FocusedSlot().Reset();
        Input::SetTextInputWanted(false);
    }
    Refresh();
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // Does nothing if the field is already being edited; a further tap then only moves the caret.
    ActivateInputField();
    if (_focused && textComponent != nullptr) {
        // A tap puts the caret where it landed.
        _caret =
            CaretIndexAt(textComponent->rectTransform().CanvasToLocalPoint(data.CanvasPosition()));
        _blinkStart = Time::realtimeSinceStartupAsDouble();
        Refresh();
    }
}

void InputField::OnSubmit() {
    // Return both ends editing (in Update) and reaches here as a submit in the same frame.
    if (!_focused && _endFrame != Time::frameCount()) {
        ActivateInputField();
    }
}

bool InputField::OnMove(glm::vec2 /*direction*/) {
    // While editing, arrows move the caret and W, A, S, D are letters.
    return _focused;
}

bool InputField::OnCancel() {
    if (!_focused) {
        return false;
    }
    DeactivateInputField();
    return true;
}

void InputField::OnDisable() {
    EndFocus();
    Selectable::OnDisable();
}

bool InputField::TouchedElsewhere() {
    bool elsewhere = false;
    std::uint16_t down = 0;
    for (int t = 0; t < Input::touchCount(); ++t) {
        const Touch& touch = Input::GetTouch(t);
        // One bit per finger in a 16-bit mask, so only ids 0 to 15 can be followed; fingers 0 and
        // 2 held down give 5.
        if (touch.fingerId < 0 || touch.fingerId >= 16) {
            continue;
        }
        const auto bit = static_cast<std::uint16_t>(1U << static_cast<unsigned>(touch.fingerId));
        const bool ends = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // A touch begins when it was not down last frame (a tap shorter than a frame too).
        if ((_fingersDown & bit) == 0 && touch.phase != TouchPhase::Canceled) {
            const Graphic* hit = EventSystem::Raycast(touch.position);
            // A touch on the field's own object or its descendants counts as inside; one that hits
            // no graphic counts as elsewhere.
            if (hit == nullptr || !hit->gameObject().IsChildOf(gameObject())) {
                elsewhere = true;
            }
        }
        if (!ends) {
            down |= bit;
        }
    }
    // Replaces the whole mask, so a finger that ended or is no longer reported counts as new when
    // it returns.
    _fingersDown = down;
    return elsewhere;
}

// [Section] Frame

void InputField::Update() {
    Selectable::Update();
    const EventSystem* events = EventSystem::Current();
    GameObject* selected = events != nullptr ? events->Selected() : nullptr;
    const bool isSelected = selected == &gameObject();
    if (!_focused) {
        _fingersDown = 0;
        // Acts only on the change to selected. A field that stays selected after Return ended its
        // editing would otherwise start again at once.
        if (isSelected && !_wasSelected) {
            ActivateInputField();  // reached with the keys
        }
        _wasSelected = isSelected;
        Refresh();
        return;
    }
    // A selection cleared to nothing does not end the editing; only another object being selected
    // does.
    const bool selectionLeft = _wasSelected && selected != nullptr && !isSelected;
    _wasSelected = isSelected;
    // Called even in the frame the editing began, when its answer goes unused, because it records
    // the fingers already down; otherwise the touch that began the editing could look new in the
    // next frame.
    const bool touchedElsewhere = TouchedElsewhere();
    if (Time::frameCount() > _focusFrame) {
        // What was typed before the touch or key that ends the editing, in one slow frame, still
        // goes in: it was typed while this field had the keys.
        const bool erasedInText = TypeInOrder(Input::inputString());
        if (selectionLeft || touchedElsewhere) {
            DeactivateInputField();
            return;
        }
        ReadKeys(erasedInText);
    }
    // ReadKeys may have just ended the editing. While it goes on, placing the caret each frame is
    // what makes it blink.
    if (_focused) {
        PlaceCaret();
    }
}

bool InputField::Repeats(KeyCode key, double now) {
    if (Input::GetKeyDown(key)) {
        // Only the key pressed last repeats; pressing another takes the repeat over.
        _repeatKey = key;
        _repeatAt = now + KeyRepeatDelaySeconds;
        return true;
    }
    if (_repeatKey == key && Input::GetKey(key) && now >= _repeatAt) {
        // Keeps the steady pace but lets a slow frame fall at most one interval behind. Due at
        // 10.00 and reached at 10.30, the next repeat is at max(10.05, 10.25) = 10.25, so a long
        // stall does not release a burst of repeats.
        _repeatAt = std::max(_repeatAt + KeyRepeatIntervalSeconds, now - KeyRepeatIntervalSeconds);
        return true;
    }
    return false;
}

bool InputField::TypeInOrder(std::string_view typed) {
    bool erased = false;
    while (!typed.empty()) {
        // Works in pieces between erasures: "ab", backspace, "c" typed into an empty field inserts
        // "ab", erases "b" and inserts "c", giving "ac". Keeping this order also lets an erasure
        // free room under characterLimit for what follows.
        const std::size_t erase = typed.find(Input::TypedBackspace);
        Insert(typed.substr(0, erase));
        if (erase == std::string_view::npos) {
            break;
        }
        EraseBefore();
        erased = true;
        typed.remove_prefix(erase + 1);
    }
    return erased;
}

void InputField::ReadKeys(bool erasedInText) {
    const double now = Time::realtimeSinceStartupAsDouble();
    if (_repeatKey != KeyCode::Count && !Input::GetKey(_repeatKey)) {
        _repeatKey = KeyCode::Count;
    }
    const std::size_t caretBefore = _caret;
    // Erasures the device put in the typed text have been made there (with its own repeats).
    if (Repeats(KeyCode::Backspace, now) && !erasedInText && !_erasesInText) {
        EraseBefore();
    }
    _erasesInText = _erasesInText || erasedInText;
    if (Repeats(KeyCode::Delete, now)) {
        EraseAfter();
    }
    if (Repeats(KeyCode::LeftArrow, now)) {
        _caret = utf8::Previous(_text, _caret);
    }
    if (Repeats(KeyCode::RightArrow, now)) {
        _caret = utf8::Next(_text, _caret);
    }
    if (Input::GetKeyDown(KeyCode::Home)) {
        _caret = 0;
    }
    if (Input::GetKeyDown(KeyCode::End)) {
        _caret = _text.size();
    }
    if (_caret != caretBefore) {
        _blinkStart = now;  // the caret shows at once where it moved to
    }
    // Handled last, so onEndEdit carries the edits made by the other keys in this frame.
    if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
    }
}

// [Section] Looks

void InputField::Refresh() {
    // LineMeasure assumes one line of plain characters. Wrapping would break the line, and tags
    // typed by the user would vanish from the drawing while still being measured.
    if (textComponent != nullptr) {
        textComponent->wrap = false;
        textComponent->richText = false;
        if (textComponent->text != _text) {
            textComponent->text = _text;
        }
    }
    if (placeholder != nullptr) {
        // Depends on the value alone, so the hint stays visible during editing until something is
        // typed.
        placeholder->SetEnabled(_text.empty());
    }
    PlaceCaret();
}

Image* InputField::Caret() const {
    // The image is a plain pointer into the caret object, so it is handed out only while the
    // reference still yields that object.
    return _caretObject.Get() != nullptr ? _caretImage : nullptr;
}

bool InputField::IsCaretShown() const {
    const Image* caret = Caret();
    return caret != nullptr && caret->enabled();
}

void InputField::PlaceCaret() {
    if (textComponent == nullptr) {
        return;
    }
    // Made only once editing has begun, and made again if the reference has become empty.
    if (_caretObject.Get() == nullptr) {
        if (!_focused) {
            return;
        }
        GameObject& object = GameObject::Create("Caret", textComponent->gameObject());
        _caretImage = &object.AddComponent<Image>();
        _caretImage->raycastTarget = false;
        _caretObject = &object;
    }
    const double sinceMove = Time::realtimeSinceStartupAsDouble() - _blinkStart;
    // Lit for the first half of each period: 1.3 s after the last move leaves 0.3, lit; 1.7 s
    // leaves 0.7, dark.
    const bool lit =
        std::fmod(std::max(0.0, sinceMove), 2.0 * CaretBlinkSeconds) < CaretBlinkSeconds;
    _caretImage->SetEnabled(_focused && lit);
    if (!_focused) {
        return;
    }
    Text& text = *textComponent;
    const LineMeasure measure(text);
    const UiRect rect = text.rectTransform().Rect();
    float prefix = 0.0f;
    // Blanks count here, unlike in LineWidth, so the caret moves on when a space is typed at the
    // end.
    for (std::size_t i = 0; i < _caret;) {
        prefix += measure.Advance(utf8::Decode(_text, i));
    }
    const float left = LineLeft(text, rect, measure.LineWidth(_text));
    const float lineHeight = measure.Ascent() - measure.Descent();
    float top = rect.y + rect.height;
    // The alignment's row: top, middle, bottom. With y = -20, height 40 and a line height of 24,
    // the line's top is at 20, 12 or 4.
    const int row = static_cast<int>(text.alignment) / 3;
    if (row == 1) {
        top = rect.y + (rect.height + lineHeight) * 0.5f;
    } else if (row == 2) {
        top = rect.y + lineHeight;
    }
    auto& caretRect = *_caretObject->GetComponent<RectTransform>();
    // Anchored at the text's pivot, so the position reads in the text's local units.
    caretRect.Place(text.rectTransform().pivot, {0.0f, 0.0f},
                    {left + prefix - caretWidth * 0.5f, top - lineHeight},
                    {caretWidth, lineHeight});
    _caretImage->color = text.color;
}

std::size_t InputField::CaretIndexAt(glm::vec2 local) const {
    Text& text = *textComponent;
    const LineMeasure measure(text);
    float x = LineLeft(text, text.rectTransform().Rect(), measure.LineWidth(_text));
    for (std::size_t i = 0; i < _text.size();) {
        const std::size_t at = i;
        const float advance = measure.Advance(utf8::Decode(_text, i));
        // The middle of each letter decides the side. With letters 10 wide starting at 0, a tap at
        // 14 falls before the second letter's middle (15) and lands in front of it; a tap at 16
        // lands behind it. Taps beyond either end give the start or the end.
        if (local.x < x + advance * 0.5f) {
            return at;
        }
        x += advance;
    }
    return _text.size();
}

void InputField::ResetState() {
    // Empties only the shared slot; no field's own _focused changes and no event is raised.
    FocusedSlot().Reset();
}

LANESPLIT_REGISTER_RESET(InputField, &InputField::ResetState);

}  // namespace engine
