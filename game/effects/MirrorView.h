// A mirror: a reflection camera drawn first into a small texture that the mirror's material
// shows. It draws only while one of its mirrors is on the screen, big enough to see, and, on a
// motorbike, while the motorbike's mirrors are on (the player's own, above quality 1); otherwise
// the glass shows a plain dark picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class CarController;

class MirrorView : public engine::Behaviour {
public:
    static constexpr float ReflectionDepth = -100.0f;  // before every screen camera
    // A mirror smaller than this share of the screen's height (about 10 px at 720) is not worth
    // drawing: the chase views see the mirrors as specks.
    static constexpr float MinScreenShare = 0.014f;
    // What the glass shows while the reflection is not drawn: dark, with a pale sky at the top.
    static constexpr const char* PlainGlassPath = "Mirror/PlainGlass";

    // What a mirror costs to draw, kept small: the glass is a few centimetres on the screen
    // (about 130 px across in the hood view at 720 p), twice as wide as it is tall, and the road
    // behind is fogged out well before it fills the far clip of the screen camera.
    static constexpr int TextureWidthPx = 128;
    static constexpr int TextureWidthPerHeight = 2;
    static constexpr int TextureHeightPx = TextureWidthPx / TextureWidthPerHeight;
    static constexpr float FarClipMetres = 150.0f;

    // Scene fields.
    int m_TextureSize = TextureWidthPx;  // pixels across; the height is half of it
    engine::Camera* cam = nullptr;
    engine::RenderTexturePtr m_ReflectionTexture;
    // The reflecting surface's material: shows the texture as its main picture ("_MainTex").
    engine::MaterialPtr reflectionMaterial;

    // The picture path materials name: "__MirrorReflection" and this component's identity.
    [[nodiscard]] const std::string& TexturePath() const { return _texturePath; }
    // Whether the reflection camera draws this frame.
    [[nodiscard]] bool IsRendering() const;

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetCameraOn(bool on);
    // Whether one of the mirrors' meshes is in the screen camera's picture, big enough to see;
    // a view without meshes of its own counts as seen.
    [[nodiscard]] bool IsOnScreen() const;

    std::string _texturePath;
    engine::Ref<CarController> _car;
    // The meshes under this object that show the reflection, found once at start.
    std::vector<engine::MeshRenderer*> _glass;
    std::optional<bool> _glassShowsReflection;  // what the material shows; unset before start
};

}  // namespace game
