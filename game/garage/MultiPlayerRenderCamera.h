// Pictures of motorbikes for the race cards: a bike as an online record describes it (the
// loading card, the race end) or a model in its first paint (the case game's prize), drawn by an
// orthographic camera into a transparent picture of its own. The caller owns each picture.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/render/Texture.h"
#include "game/online/MultiplayerConnection.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

class MultiPlayerRenderCamera : public engine::Behaviour {
public:
    static constexpr glm::ivec2 CardPictureSize{197, 171};   // pixels
    static constexpr glm::ivec2 PrizePictureSize{360, 340};  // pixels
    // Pictures asked for in one frame stand this far apart (metres), each with its own camera,
    // since all of them are drawn together when the frame is.
    static constexpr float SlotSpacing = 20.0f;

    [[nodiscard]] static MultiPlayerRenderCamera* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<MultiPlayerRenderCamera> _instance;

    engine::Transform* carPosTransform = nullptr;  // where a bike stands for its picture
    engine::Camera* camOrtho = nullptr;            // the framing every picture copies

    // 197 x 171: the record's model with its colour, decal and tires by index (the model's first
    // ones for indexes it does not have). Nullptr when the model has no template.
    engine::TexturePtr GetCarTextureFromCarData(const MultiPlayerCarData& carData);
    // 360 x 340: the model with its first colour, decal and tires.
    engine::TexturePtr GetCarTexture(const std::string& carModel);

    static void ResetState();

protected:
    void Awake() override;

private:
    engine::TexturePtr Picture(const std::string& model, int colorID, int decalID, int tireID,
                               glm::ivec2 size);

    std::int64_t _slotFrame = -1;
    int _slot = 0;
};

}  // namespace game
