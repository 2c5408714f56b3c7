// Reveals a Text's characters one by one (tutorial lines, a rival's taunt), at a steady rate,
// telling listeners each character as it appears (for a typing click) and when the whole
// text shows. Colour tags are not characters; blanks are. Skip() shows the rest at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

class Text;

class Typewriter : public Behaviour {
public:
    float charactersPerSecond = 30.0f;
    // The real clock, for texts shown while the game is paused; else the game clock.
    bool useRealTime = false;
    // Starts over each time the typewriter is enabled (a screen shown again types again).
    bool playOnEnable = true;

    // The index among the drawn characters and the character, as it appears.
    Event<int, char32_t> characterShown;
    // Once the whole text shows, by typing or by Skip().
    Event<> finished;

    // Hides the text and types it from its first character; the text is read at the next
    // frame, so it may be set right after this call.
    void Play();
    // Shows the rest at once (no characterShown for the skipped ones) and finishes.
    void Skip();
    [[nodiscard]] bool IsPlaying() const { return _playing; }
    // Characters shown so far.
    [[nodiscard]] int ShownCount() const { return _shown; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    [[nodiscard]] Text* TextComponent();
    // Reads the characters to type from the text as it is now.
    void ReadCharacters();
    void Finish();

    std::vector<char32_t> _characters;
    bool _playing = false;
    bool _read = false;
    int _shown = 0;
    double _elapsed = 0.0;
    std::uint32_t _run = 0;  // changes on each Play or Skip, so a listener may call them
};

}  // namespace engine
