// How a rider looks on the career screens: the registered names of their avatar, photo and
// motorbike pictures, their suit colour and their star rank, from the catalogue's row of the rider
// or, without one, from the rider's label, so the screens and the pictures made for them agree.
#pragma once

#include <glm/vec4.hpp>

#include <string>
#include <string_view>

#include "game/career/RaceData.h"
#include "game/run/Enums.h"

namespace game {

class RacerLook {
public:
    // The avatar picture's own name: "avatar0" for the player, "avatar<n>" for Racer<n>.
    [[nodiscard]] static std::string AvatarName(RacerLabels label);
    // Sprite paths under "Racers/": the avatar, the head-and-shoulders photo, the motorbike.
    [[nodiscard]] static std::string AvatarPath(RacerLabels label);
    [[nodiscard]] static std::string PhotoPath(RacerLabels label);
    [[nodiscard]] static std::string VehiclePhotoPath(RacerLabels label);
    // The picture of a rank of 1 to 5 stars ("Racers/Stars3").
    [[nodiscard]] static std::string StarsPath(int stars);
    // The rider's rank: 1 to 5 stars by their motorbike's rating.
    [[nodiscard]] static int Stars(const RacerData& racer);
    // The suit colour: one of a fixed palette by label, so each rider is told apart.
    [[nodiscard]] static glm::vec4 Color(RacerLabels label);

    // The rider as the live catalogue describes them (game::RacingController's row of the
    // label), else by the label's own names and colour above.
    [[nodiscard]] static std::string AvatarOf(RacerLabels label);
    [[nodiscard]] static std::string PhotoOf(RacerLabels label);
    [[nodiscard]] static std::string VehiclePhotoOf(RacerLabels label);
    [[nodiscard]] static std::string StarsOf(RacerLabels label);
    [[nodiscard]] static glm::vec4 ColorOf(RacerLabels label);

    // The boss whose picture is drawn as a black silhouette until the rider is near them.
    static constexpr std::string_view HiddenAvatarName = SilhouettePictureName;
};

}  // namespace game
