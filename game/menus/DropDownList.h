// What the two drop-downs share: opening the list over the whole canvas with a click catcher
// behind it, and putting both back under the box when it closes (so a closed list moves, hides
// and dies with its box), the catcher's click, the contents' size reports and the list height.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

// The full-screen catcher behind an open list: a tap anywhere else closes the list.
class DropDownCatcher : public engine::Behaviour, public engine::PointerClickHandler {
public:
    std::function<void()> clicked;
    void OnPointerClick(engine::PointerEventData& data) override;
};

// On the list: while it is open the keys and the pad stay among its options (the chosen one
// first), and the back key closes it, leaving the screen beneath open.
class DropDownLayer : public engine::FocusLayer, public engine::CancelHandler {
public:
    std::function<void()> cancelled;
    bool OnCancel() override;
};

// Sits on a drop-down's contents and reports, after all frame updates, when their size changed.
class DropDownContents : public engine::Behaviour {
public:
    std::function<void()> sizeChanged;

protected:
    void LateUpdate() override;

private:
    glm::vec2 _lastSize{-1.0f};
};

// Sets a rectangle's height whatever its vertical anchors.
void SetHeight(engine::RectTransform& rect, float heightUnits);

// [Section] Items placed by the box itself, top down, when no layout group on the contents does
// The height of one item: the template's, else 40 canvas units.
[[nodiscard]] float ItemHeight(const engine::GameObject* itemTemplate);
[[nodiscard]] bool HasLayoutController(const engine::GameObject& object);
// The item at `index` from the top, and the contents tall enough for `count` items.
void StackItem(engine::RectTransform& item, std::size_t index, float itemHeight);
void FitContents(engine::RectTransform& contents, std::size_t count, float itemHeight);

class DropDownList {
public:
    // The list and the catcher, both under the box while closed; hides them. A tap on the
    // catcher and the back key while the list is open both call `dismissed`.
    void Attach(engine::GameObject* list, engine::GameObject* catcher,
                std::function<void()> dismissed);

    [[nodiscard]] bool IsOpen() const { return _open; }
    [[nodiscard]] engine::GameObject* List() const { return _list.Get(); }
    // Moves the catcher (stretched over it) and the list (keeping its place on screen) under
    // the nearest canvas at or above `box`, and shows both; `focus` (the chosen option) takes
    // the keyboard and pad focus, above every layer open.
    void Open(engine::GameObject& box, engine::GameObject* focus = nullptr);
    // Hides both and puts them back where they were under the box; a focus among the options
    // goes back to the box.
    void Close();
    // The open list's height in canvas units, kept through moves.
    void SetListHeight(float heightUnits);
    // The list as tall as its contents, at most `maxHeight` units (nothing without contents).
    void FitToContents(const engine::GameObject* contents, float maxHeight);
    // For the box's destruction: an open list lives under the canvas and must go with it.
    void DestroyIfAway();

private:
    struct Home {
        engine::Ref<engine::GameObject> parent;
        std::size_t siblingIndex = 0;
        glm::vec2 anchorMin{0.0f};
        glm::vec2 anchorMax{0.0f};
        glm::vec2 anchoredPosition{0.0f};
        glm::vec2 sizeDelta{0.0f};
        glm::vec2 pivot{0.0f};
    };
    static Home Remember(engine::GameObject& object);
    static void Restore(engine::GameObject& object, const Home& home);

    engine::Ref<engine::GameObject> _list;
    engine::Ref<engine::GameObject> _catcher;
    engine::Ref<engine::GameObject> _box;
    Home _listHome;
    Home _catcherHome;
    float _listHeight = -1.0f;
    bool _open = false;
};

}  // namespace game
