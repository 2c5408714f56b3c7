// The names and colours that tie a rider's label to the pictures made for them.
#include "game/career/RacerLook.h"

#include <algorithm>
#include <array>

#include "game/career/RaceData.h"
#include "game/career/RacingController.h"

namespace game {
namespace {

// Suit colours, picked far apart in hue so neighbours in a race list differ.
constexpr std::array<glm::vec4, 8> Palette{{
    {0.93f, 0.27f, 0.2f, 1.0f},
    {0.2f, 0.55f, 0.93f, 1.0f},
    {0.3f, 0.75f, 0.3f, 1.0f},
    {0.62f, 0.36f, 0.86f, 1.0f},
    {0.95f, 0.6f, 0.15f, 1.0f},
    {0.15f, 0.75f, 0.75f, 1.0f},
    {0.88f, 0.35f, 0.62f, 1.0f},
    {0.55f, 0.55f, 0.6f, 1.0f},
}};
// Ratings per star: a rating of 0..249 is one star, 1000 and up five.
constexpr int RatingPerStar = 250;
constexpr int MaxStars = 5;

// Returns null both when no catalogue is live and when it has no row for the label, so each caller
// handles the two cases with one test. The pointer leads into the catalogue's own list, so callers
// copy what they need and do not keep it.
const RacerData* RowOf(RacerLabels label) {
    const RacingController* racing = RacingController::Instance();
    return racing != nullptr ? racing->GetRacerDataFromName(label) : nullptr;
}

}  // namespace

std::string RacerLook::AvatarOf(RacerLabels label) {
    const RacerData* row = RowOf(label);
    // An empty path in the row counts as not set, so a partly filled row still gives a usable name
    // built from the label.
    return row != nullptr && !row->avatar.avatar.empty() ? row->avatar.avatar : AvatarPath(label);
}

std::string RacerLook::PhotoOf(RacerLabels label) {
    const RacerData* row = RowOf(label);
    return row != nullptr && !row->avatar.photo.empty() ? row->avatar.photo : PhotoPath(label);
}

std::string RacerLook::VehiclePhotoOf(RacerLabels label) {
    const RacerData* row = RowOf(label);
    return row != nullptr && !row->vehiclePhoto.empty() ? row->vehiclePhoto
                                                        : VehiclePhotoPath(label);
}

// Without a row there is no rating to go by, so the rider gets one star. A row without a stars
// picture is ranked from its rating through Stars.
std::string RacerLook::StarsOf(RacerLabels label) {
    const RacerData* row = RowOf(label);
    if (row == nullptr) {
        return StarsPath(1);
    }
    return !row->stars.empty() ? row->stars : StarsPath(Stars(*row));
}

// A colour has no empty value to test for, so an existing row wins even if its colour was left at
// the default white. The palette serves only labels without a row.
glm::vec4 RacerLook::ColorOf(RacerLabels label) {
    const RacerData* row = RowOf(label);
    return row != nullptr ? row->avatar.color : Color(label);
}

// The number is the enum's own value, so reordering RacerLabels would point riders at other
// pictures and other palette colours.
std::string RacerLook::AvatarName(RacerLabels label) {
    return "avatar" + std::to_string(static_cast<int>(label));
}

std::string RacerLook::AvatarPath(RacerLabels label) {
    return "Racers/" + AvatarName(label);
}

std::string RacerLook::PhotoPath(RacerLabels label) {
    return AvatarPath(label) + "_photo";
}

std::string RacerLook::VehiclePhotoPath(RacerLabels label) {
    return AvatarPath(label) + "_bike";
}

std::string RacerLook::StarsPath(int stars) {
    return "Racers/Stars" + std::to_string(std::clamp(stars, 1, MaxStars));
}

// The division drops the remainder: a rating of 620 gives 1 + 2 = 3 stars. The clamp keeps 1400,
// which comes to 6, at five, and lifts a negative rating to one.
int RacerLook::Stars(const RacerData& racer) {
    return std::clamp(1 + racer.vehiclePr / RatingPerStar, 1, MaxStars);
}

// The modulo keeps the index inside the palette; labels eight apart share a colour.
glm::vec4 RacerLook::Color(RacerLabels label) {
    return Palette[static_cast<std::size_t>(label) % Palette.size()];
}

}  // namespace game
