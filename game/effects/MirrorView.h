// A mirror: a reflection camera drawn first into a small square texture that the mirror's
// material shows. On a motorbike it draws only while the motorbike's mirrors are on (the
// player's own, above quality 1).
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace game {

class CarController;

class MirrorView : public engine::Behaviour {
public:
    static constexpr float ReflectionDepth = -100.0f;  // before every screen camera

    // What a mirror costs to draw, kept small: the glass is a few centimetres on the screen,
    // and the road behind is fogged out well before it fills the far clip of the screen camera.
    static constexpr int TextureSidePx = 128;
    static constexpr float FarClipMetres = 150.0f;

    // Scene fields.
    int m_TextureSize = TextureSidePx;  // pixels a side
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

    std::string _texturePath;
    engine::Ref<CarController> _car;
};

}  // namespace game
