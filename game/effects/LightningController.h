// Lightning over the road: every 5 to 10 seconds of game time a double flash of one of the
// scene's lightning objects and the camera's flash overlay, with a thunder clap when the effects
// are audible. Runs for the life of its scene.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class LightningController : public engine::Behaviour {
public:
    static constexpr float MinGapSeconds = 5.0f;
    static constexpr float MaxGapSeconds = 10.0f;
    // The double flash: lit, dark, lit again (seconds).
    static constexpr float FirstFlashSeconds = 0.1f;
    static constexpr float DarkSeconds = 0.1f;
    static constexpr float SecondFlashSeconds = 0.05f;

    // Scene fields.
    std::vector<engine::GameObject*> lightnings;
    std::vector<std::string> lightningSounds;  // thunder clip paths
    engine::Ref<engine::AudioSource> myAudio;  // found on this object when left empty

    // Flashes begun so far, and the game time of the latest.
    [[nodiscard]] int FlashCount() const { return _flashCount; }
    [[nodiscard]] float LastFlashTime() const { return _lastFlashTime; }
    [[nodiscard]] int ThunderCount() const { return _thunderCount; }

protected:
    void Start() override;

private:
    engine::Routine Flashes();
    void ShowOne();
    void HideAll();

    std::vector<engine::AudioClipPtr> _thunderClips;
    // Its own stream: a flash never shifts the numbers the traffic draws.
    engine::Random _random{0x7411u};
    int _flashCount = 0;
    int _thunderCount = 0;
    float _lastFlashTime = 0.0f;
};

}  // namespace game
