// Term labels follow the language.
#include "game/hud/LocalizedLabel.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"

namespace game {

// Looks up the term, optionally upper-cases its UTF-8 bytes in place and writes the result to the
// text component on the same object. OnEnable calls this once before subscribing to language
// changes, and OnDisable ends that subscription with the stored token.
void LocalizedLabel::Refresh() {
    auto* label = gameObject().GetComponent<engine::Text>();
    if (label == nullptr) {
        return;
    }
    std::string text = engine::Localization::Get(term);
    if (upperCase) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                text[i] = static_cast<char>(std::toupper(c));
            } else if (c == 0xC3 && i + 1 < text.size()) {
                // Latin-1 lower-case letters (ä ö ü é ...) are their capitals + 0x20.
                const auto next = static_cast<unsigned char>(text[i + 1]);
                // In UTF-8, é is C3 A9 and É is C3 89. B7 is the division sign, which has no
                // capital.
                if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
                    text[i + 1] = static_cast<char>(next - 0x20);
                }
                // Steps over the second byte, which belongs to the letter just handled.
                ++i;
            }
        }
    }
    label->text = std::move(text);
}

void LocalizedLabel::OnEnable() {
    Refresh();
    _token = engine::Localization::languageChanged.Add([this] { Refresh(); });
}

void LocalizedLabel::OnDisable() {
    engine::Localization::languageChanged.Remove(_token);
}

}  // namespace game
