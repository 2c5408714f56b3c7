// A bare menu scene for the widget tests: an event system, one screen canvas at 1280 x 720,
// the game's language tables, and the interface sound player on the headless sound device.
// Touches go through the real event system in real frames.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "backend/null/NullAudio.h"
#include "content/catalogue/LanguageTables.h"
#include "content/sounds/SoundLibrary.h"
#include "content/sounds/SoundScenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "game/audio/MenuSoundController.h"
#include "tests/support/MenuGame.h"

namespace menutest {

class MenuScene : public ::testing::Test {
protected:
    MenuScene() { BuildScene(); }
    ~MenuScene() override { engine::AudioDevice::Install(nullptr); }

    // The scene again in a fresh process (for a table of cases that each need one).
    void Restart() {
        engine::Process::Reset();
        BuildScene();
    }

    void BuildScene() {
        sound = &testsupport::BuildMenuBasics(audio);
        engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        canvas = &engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(1.0f / 60.0f);
        }
    }

    static void Touch(glm::vec2 px, engine::TouchPhase phase) {
        engine::Touch touch;
        touch.position = px;
        touch.phase = phase;
        engine::Input::SetTouches({&touch, 1});
        engine::Frame::Step(1.0f / 60.0f);
        engine::Input::SetTouches({});
    }

    // A finger down and up at a point in pixels, over two frames.
    static void Tap(glm::vec2 px) {
        Touch(px, engine::TouchPhase::Began);
        Touch(px, engine::TouchPhase::Ended);
    }

    // Where an element is on screen now, in pixels (after laying the interface out once).
    [[nodiscard]] static glm::vec2 CentrePx(const engine::GameObject& object) {
        engine::UiDrawList layout;
        layout.Build(1280, 720);
        return object.GetComponent<engine::RectTransform>()->CanvasBounds().Center() *
               engine::Canvas::ScaleFactor();
    }

    static void Tap(const engine::GameObject& object) { Tap(CentrePx(object)); }

    // How often the interface player has played a sound of this kind so far.
    [[nodiscard]] int PlaysOf(game::AudioType type) {
        const game::AudioPool* pool = sound->audioList[static_cast<std::size_t>(type)];
        int count = 0;
        for (const auto& play : audio.Plays()) {
            for (const auto& clip :
                 pool != nullptr ? pool->clips : std::vector<engine::AudioClipPtr>{}) {
                count += play.clip == clip ? 1 : 0;
            }
        }
        return count;
    }

    backend::NullAudio audio;
    game::MenuSoundController* sound = nullptr;
    engine::GameObject* canvas = nullptr;
};

}  // namespace menutest
