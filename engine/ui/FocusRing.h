// The outline over the focused control, so a player on the keyboard or a pad sees where the
// focus is. It sits on a canvas of its own above every other (made by the event system) and
// follows the focus after all frame updates. Its look is the content's (SetStyle: a sliced
// sprite and a colour); until the content sets one, the engine draws a plain square outline.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image;
class RectTransform;

class FocusRing : public Behaviour {
public:
    // Above every screen, popup and advert canvas.
    static constexpr int SortingOrder = 30000;

    struct Style {
        SpritePtr sprite;  // sliced over the control; null: the engine's plain outline
        glm::vec4 color{1.0f};
        float marginUnits = 6.0f;  // how far the ring reaches beyond the control, canvas units
    };
    static void SetStyle(Style style);
    [[nodiscard]] static const Style& CurrentStyle();

    // The ring's picture, shown while a shown control has the focus.
    [[nodiscard]] Image* RingImage() const { return _image; }

    static void ResetState();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void ApplyStyle();

    GameObject* _ring = nullptr;
    RectTransform* _rect = nullptr;
    Image* _image = nullptr;
    unsigned _styleVersion = 0;
};

}  // namespace engine
