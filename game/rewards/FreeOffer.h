// One card of the store's free offers: the social-page offer or the advert offer, with the coins
// it pays and the look of its kind.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

enum class FreeOfferType : std::uint8_t {
    Fblike = 0,    // follow the game's social page once
    Rewarded = 1,  // watch an advert
};

class FreeOffer : public engine::Behaviour {
public:
    // [Scene fields] set by the card's builder
    engine::Image* containerImage = nullptr;
    engine::GameObject* container = nullptr;
    engine::Image* buttonImage = nullptr;
    engine::Text* buttonText = nullptr;
    engine::Text* description = nullptr;
    engine::Image* iconImage = nullptr;
    engine::Text* coinText = nullptr;
    std::string likeIcon;
    glm::vec4 facebookColor{0.23f, 0.35f, 0.6f, 1.0f};
    std::string watchIcon;
    glm::vec4 watchColor{0.3f, 0.73f, 0.0f, 1.0f};

    FreeOfferType offerType = FreeOfferType::Rewarded;
    std::int32_t coins = 0;

    // Gives the card its type and coins, and the look that goes with them.
    void NewOffer(FreeOfferType type, std::int32_t coins);

    // Only the social-page offer can be started, and only for this run of the game: leaving
    // the game for good while on the page pays nothing.
    [[nodiscard]] bool OfferStarted() const;
    void SetOfferStarted(bool started);
    // The social-page offer, once paid, is done for good; the advert offer never is.
    [[nodiscard]] bool OfferCompleted() const;
    void SetOfferCompleted(bool completed);

    void buttonClicked();
    void buttonCoinOfferClicked();

    static void ResetState();

private:
    void Prepare();

    static inline bool _fbOfferStarted = false;
};

}  // namespace game
