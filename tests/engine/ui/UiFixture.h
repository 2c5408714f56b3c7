// The interface scene the widget tests drive: an event system and a 1280 x 720 canvas (canvas
// units equal pixels), boxes placed on it, and fingers that press, move and lift through real
// frames.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/GameObject.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace uitest {

constexpr float Step = 1.0f / 60.0f;

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Canvas::SetScreenSize(1280, 720);
        engine::Input::InstallPollHook({});
        events = &engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        canvasObject = &engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
    }

    // A fixed-size box centred on `position` from the anchor (pivot in the middle).
    engine::RectTransform& Box(const char* name, engine::GameObject& parent, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
        auto& rect = engine::GameObject::Create(name, parent).AddComponent<engine::RectTransform>();
        rect.Place(anchor, {0.5f, 0.5f}, position, size);
        return rect;
    }
    engine::RectTransform& Box(const char* name, glm::vec2 position, glm::vec2 size) {
        return Box(name, *canvasObject, {0.0f, 0.0f}, position, size);
    }
    // A box with a picture, so touches hit it.
    engine::RectTransform& Panel(const char* name, engine::GameObject& parent, glm::vec2 position,
                                 glm::vec2 size) {
        auto& rect = Box(name, parent, {0.0f, 0.0f}, position, size);
        rect.gameObject().AddComponent<engine::Image>();
        return rect;
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Frame::Step(Step);
        }
    }

    // One frame with finger 0 at `px` in `phase`.
    static void Touch(glm::vec2 px, engine::TouchPhase phase) {
        engine::Touch touch;
        touch.position = px;
        touch.phase = phase;
        engine::Input::SetTouches({&touch, 1});
        engine::Frame::Step(Step);
        engine::Input::SetTouches({});
    }
    static void Tap(glm::vec2 px) {
        Touch(px, engine::TouchPhase::Began);
        Touch(px, engine::TouchPhase::Ended);
    }
    // Down at the first point, through each next one a frame apart, up at the last.
    static void Drag(std::initializer_list<glm::vec2> path, bool lift = true) {
        const glm::vec2* points = path.begin();
        Touch(points[0], engine::TouchPhase::Began);
        for (std::size_t i = 1; i < path.size(); ++i) {
            Touch(points[i], engine::TouchPhase::Moved);
        }
        if (lift) {
            Touch(points[path.size() - 1], engine::TouchPhase::Ended);
        }
    }
    // Holds `key` for one frame, then lets it go for one.
    static void Press(engine::KeyCode key) {
        engine::Input::SetKey(key, true);
        engine::Frame::Step(Step);
        engine::Input::SetKey(key, false);
        engine::Frame::Step(Step);
    }

    engine::EventSystem* events = nullptr;
    engine::GameObject* canvasObject = nullptr;
};

}  // namespace uitest
