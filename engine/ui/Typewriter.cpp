// Typewriter timing and events.
#include "engine/ui/Typewriter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

Text* Typewriter::TextComponent() {
    return gameObject().GetComponent<Text>();
}

void Typewriter::Play() {
    // Tells an Update that is in the middle of raising characterShown that its run is over.
    ++_run;
    _playing = true;
    _read = false;
    _shown = 0;
    _elapsed = 0.0;
    if (Text* text = TextComponent()) {
        text->visibleCharacters = 0;
    }
}

void Typewriter::ReadCharacters() {
    _characters.clear();
    if (Text* text = TextComponent()) {
        // The drawn characters: tags and hidden letters gone, line breaks not counted (as
        // Text numbers its letters).
        const std::string plain = text->PlainText();
        for (std::size_t i = 0; i < plain.size();) {
            const char32_t cp = utf8::Decode(plain, i);
            if (cp != U'\n') {
                _characters.push_back(cp);
            }
        }
    }
    _read = true;
}

void Typewriter::Skip() {
    if (!_playing) {
        return;
    }
    // After Play and before the next Update the list still belongs to the previous text, so
    // ShownCount would come out wrong without this read.
    if (!_read) {
        ReadCharacters();
    }
    ++_run;
    _shown = static_cast<int>(_characters.size());
    Finish();
}

void Typewriter::Finish() {
    // Cleared before the event, so a listener that calls Play from finished starts a run that
    // stays in effect.
    _playing = false;
    if (Text* text = TextComponent()) {
        text->visibleCharacters = -1;
    }
    finished.Raise();
}

void Typewriter::OnEnable() {
    if (playOnEnable) {
        Play();
    }
}

void Typewriter::Update() {
    if (!_playing) {
        return;
    }
    if (!_read) {
        ReadCharacters();
    }
    const auto total = static_cast<int>(_characters.size());
    _elapsed += useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The count comes from the total time, so fractions carry over between frames: at 30 a second,
    // 0.25 seconds give 7.5, hence 7. The limit is applied as a double, before the cast, so a long
    // time cannot overflow the int. A rate of 0 or less shows everything at once.
    const int due =
        charactersPerSecond > 0.0f
            ? static_cast<int>(std::min<double>(
                  total, std::floor(_elapsed * static_cast<double>(charactersPerSecond))))
            : total;
    const std::uint32_t run = _run;
    while (_shown < due) {
        const int index = _shown++;
        if (Text* text = TextComponent()) {
            text->visibleCharacters = _shown;
        }
        characterShown.Raise(index, _characters[static_cast<std::size_t>(index)]);
        if (_run != run) {
            return;  // a listener played again or skipped
        }
    }
    // With no Text or an empty one the total is 0, so the run finishes on its first Update.
    if (_shown >= total) {
        Finish();
    }
}

}  // namespace engine
