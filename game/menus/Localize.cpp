// Term-bound labels.
#include "game/menus/Localize.h"

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

namespace game {

Localize& Localize::On(engine::Text& label) {
    // Reuses an existing binding, so repeated calls for one label never stack several bindings on
    // its object.
    auto* localize = label.gameObject().GetComponent<Localize>();
    if (localize == nullptr) {
        localize = &label.gameObject().AddComponent<Localize>();
    }
    localize->target = &label;
    return *localize;
}

void Localize::SetTerm(std::string term) {
    _term = std::move(term);
    OnLocalize();
}

void Localize::OnLocalize() {
    // Without a term there is nothing to look up, and the label keeps the text it was given.
    if (_term.empty()) {
        return;
    }
    engine::Text* label = target != nullptr ? target : gameObject().GetComponent<engine::Text>();
    if (label == nullptr) {
        return;
    }
    label->text = engine::Localization::Get(_term);
    if (upperCase) {
        std::string& text = label->text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 'a' && c <= 'z') {
                text[i] = static_cast<char>(c - 'a' + 'A');
            } else if (c == 0xC3 && i + 1 < text.size()) {
                // Latin-1 small letters U+00E0..U+00FE are their capitals + 0x20 (but ÷ and ß).
                const auto next = static_cast<unsigned char>(text[i + 1]);
                // In UTF-8 these letters are 0xC3 and a second byte: é is C3 A9 and becomes C3 89.
                // The excluded B7 is ÷; ß, at 9F, lies below the range.
                if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
                    text[i + 1] = static_cast<char>(next - 0x20);
                }
                // Steps over the second byte, which belongs to the letter just handled.
                ++i;
            }
        }
    }
}

void Localize::OnEnable() {
    Subscribe(engine::Localization::languageChanged, [this] { OnLocalize(); });
    // Catches up with a term or language that changed while the label was disabled.
    OnLocalize();
}

}  // namespace game
