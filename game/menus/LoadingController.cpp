// Showing and hiding the loading screen, and filling the race card from the career race or the
// online game record.
#include "game/menus/LoadingController.h"

#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/garage/MultiPlayerRenderCamera.h"
#include "game/online/MultiplayerConnection.h"
#include "game/run/ApplicationController.h"
#include "game/run/Enums.h"

namespace game {
namespace {

// The rating step a point of race difficulty adds to a rival's motorbike.
constexpr double RatingPerDifficulty = 70.0;

// Accepts a null object, so optional parts of the screen need no checks at the call sites.
// SetActive is called only on a real change, which makes repeated showing or hiding harmless.
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

void SetText(engine::Text* label, std::string text) {
    if (label != nullptr)
        label->text = std::move(text);
}

// Changes only A to Z and passes other bytes through, so the result does not depend on the locale.
// It builds the suffix of the race's localization keys.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string LevelText(int level) {
    return fmt::format("{} {}", engine::Localization::Get("Level"), level);
}

void ShowStars(engine::Image* stars, const engine::SpritePtr& star) {
    if (stars == nullptr)
        return;
    stars->sprite = star;
    // Sized only when there is a sprite to take the size from; a null star leaves the image's size
    // as it was.
    if (star)
        stars->SetNativeSize();
}

// The flag picture of a country code, by the application's lookup (exact, else "US", else the
// first country); none while there is no country list or no picture by that name.
engine::SpritePtr FlagOf(std::string_view code) {
    const ApplicationController* app = ApplicationController::Instance();
    // The lookup falls back to the first country in the list, so the list must not be empty when
    // it is called.
    if (app == nullptr || app->countries.empty())
        return nullptr;
    const std::string& flag = app->GetCountryFromCode(code).flag;
    // The name is checked first, so a country whose picture was never made gives null, which the
    // caller turns into a hidden flag.
    return engine::Sprites::Contains(flag) ? engine::Sprites::Get(flag) : nullptr;
}

void ShowFlag(engine::Image* image, std::string_view code) {
    if (image == nullptr)
        return;
    image->sprite = FlagOf(code);
    // An image without a sprite is switched off rather than drawn blank. It is switched on again
    // when a later call finds a flag, since the same panel is refilled for each race.
    image->SetEnabled(image->sprite != nullptr);
}

// A picture of the bike a record describes, owned by the image from then on; the image is left
// as it is where there is no picture camera (a scene without the menu's).
void ShowCarPicture(engine::Image* image, const MultiPlayerCarData& record) {
    MultiPlayerRenderCamera* pictures = MultiPlayerRenderCamera::Instance();
    // An empty model name means the record describes no bike yet, so the earlier picture stays.
    if (image == nullptr || pictures == nullptr || record.CarModel.empty()) {
        return;
    }
    if (engine::TexturePtr picture = pictures->GetCarTextureFromCarData(record)) {
        image->sprite = std::make_shared<const engine::Sprite>(engine::Sprite{std::move(picture)});
    }
}

// The picture at `path`, when one is made by that name.
std::optional<engine::SpritePtr> PictureAt(const std::string& path) {
    // Returning nullopt rather than a default leaves the fallback to the caller: the rivals' rank
    // falls back to the common star, while a photo falls back to nothing and is hidden.
    if (path.empty() || !engine::Sprites::Contains(path))
        return std::nullopt;
    return engine::Sprites::Get(path);
}

void ShowPicture(engine::Image* image, const std::string& path) {
    if (image == nullptr)
        return;
    image->sprite = PictureAt(path).value_or(nullptr);
    image->SetEnabled(image->sprite != nullptr);
}

}  // namespace

void LoadingController::Awake() {
    _instance.Claim(*this);
}

// Rounds by hand, so the result does not depend on the floating-point rounding mode. Difficulty
// 0.25 gives 17.5; the floor 17 is odd, so the bonus is 18. Difficulty 0.75 gives 52.5; the floor
// 52 is even, so the bonus stays 52. A motorbike rated 300 would thus show 318 and 352.
int LoadingController::RivalRating(int vehiclePr, float difficulty) {
    const double bonus = static_cast<double>(difficulty) * RatingPerDifficulty;
    const double below = std::floor(bonus);
    const double fraction = bonus - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        rounded = below + 1.0;
    return vehiclePr + static_cast<int>(rounded);
}

void LoadingController::Display(bool isRace, bool isOnline) {
    // Recorded before the screen is looked up, so IsOpen still answers correctly in a scene that
    // has none.
    _isOpen = true;
    if (LoadingController* screen = Instance())
        screen->Show(isRace, isOnline);
}

void LoadingController::Hide() {
    _isOpen = false;
    if (LoadingController* screen = Instance())
        screen->Close();
}

bool LoadingController::IsOpen() {
    // A screen in the scene answers from its containers, not from the flag, because Show and Close
    // can be called on it directly and do not touch the flag.
    if (const LoadingController* screen = Instance())
        return screen->IsShown();
    return _isOpen;
}

// The flag container is not counted: it only accompanies the other two and does not make the
// screen open by itself.
bool LoadingController::IsShown() const {
    return (loadingContainer != nullptr && loadingContainer->ActiveSelf()) ||
           (racingContainer != nullptr && racingContainer->ActiveSelf());
}

void LoadingController::Show(bool isRace, bool isOnline) {
    SetShown(flagContainer, true);
    if (!isRace) {
        SetShown(loadingContainer, true);
        return;
    }
    // Filled before it is shown, so the card never appears with the previous race's contents.
    FillRaceCard(isOnline);
    SetShown(racingContainer, true);
}

void LoadingController::Close() {
    SetShown(loadingContainer, false);
    SetShown(racingContainer, false);
    SetShown(flagContainer, false);
}

void LoadingController::FillRaceCard(bool isOnline) {
    const RacingController* catalogue = RacingController::Instance();
    // Tested before the catalogue, so an online race never shows the career race's prize and
    // title, even when a catalogue exists.
    if (isOnline) {
        SetText(prize, "");
        SetText(title, "");
        SetText(comment, "");
        SetShown(vsContainer, true);
    } else if (catalogue != nullptr) {
        const RaceData& race = catalogue->currentRace;
        // One suffix serves both the title and the comment, so a new race mode needs a term under
        // each of the two prefixes.
        const std::string mode = LowerCase(ToString(race.raceMode));
        SetText(prize, Utilities::FormatThousands(race.prizeCoin));
        SetText(title, engine::Localization::Get("race_opt_" + mode));
        SetText(comment, engine::Localization::Get("race_comment_" + mode));
        // A career race without rivals has nobody to set against the player, so the versus part is
        // hidden.
        SetShown(vsContainer, !race.racers.empty());
    } else {
        // No career catalogue in this run (a tool ride): a card with nothing to race against.
        SetText(prize, "");
        SetText(title, "");
        SetText(comment, "");
        SetShown(vsContainer, false);
    }
    FillPlayer();
    // An online race's card shows both bikes as their records describe them.
    if (isOnline) {
        ShowCarPicture(player.car, MultiplayerConnection::CarData);
        ShowCarPicture(opponent.car, MultiplayerConnection::OpponentCarData());
    }
    // All rival panels are hidden first, and the fill methods show again only those they have data
    // for. Without this, a race with two rivals after one with four would keep two old panels.
    SetShown(opponent.container, false);
    for (const RacerLoadingUI& racer : racers)
        SetShown(racer.container, false);
    if (isOnline) {
        FillOpponent();
    } else {
        FillRivals();
    }
}

void LoadingController::FillPlayer() {
    if (player.container == nullptr)
        return;
    const RacingController* catalogue = RacingController::Instance();
    const RacerData* record = catalogue != nullptr ? catalogue->GetPlayerData() : nullptr;
    // The career record's name comes first; the saved player name stands in when there is no
    // catalogue, no record or an empty name.
    SetText(player.name, record != nullptr && !record->avatar.name.empty()
                             ? record->avatar.name
                             : DataController::PlayerName());
    ShowFlag(player.flag, DataController::PlayerCountry());
    SetText(player.level, LevelText(DataController::PlayerLevel()));
    ShowStars(player.stars, star);
    const ApplicationController* app = ApplicationController::Instance();
    // The bike lookup runs only once the application has a list of cars; until then the rating is
    // blank instead of a wrong number.
    if (app != nullptr && !app->cars.empty()) {
        const CarData& bike =
            ApplicationController::GetCarWithModel(DataController::LastSelectedCarModel());
        SetText(player.pr, std::to_string(bike.CurrentPr()));
    } else {
        SetText(player.pr, "");
    }
    SetShown(player.container, true);
}

void LoadingController::FillOpponent() {
    if (opponent.container == nullptr)
        return;
    // Read from the current online game at the moment of filling, so the opponent must be stored
    // there before the card is displayed.
    const GameUserData& rival = MultiplayerConnection::CurrentGame.Opponent;
    SetText(opponent.name, rival.Name);
    ShowFlag(opponent.flag, rival.Country);
    SetText(opponent.level, LevelText(rival.Level));
    ShowStars(opponent.stars, star);
    SetText(opponent.pr, std::to_string(rival.CarData.CarPR));
    SetShown(opponent.container, true);
}

void LoadingController::FillRivals() {
    const RacingController* catalogue = RacingController::Instance();
    if (catalogue == nullptr)
        return;
    const RaceData& race = catalogue->currentRace;
    // Surplus rivals are reported and left off the card; the loop below stops at the shorter of
    // the two lists.
    if (race.racers.size() > racers.size()) {
        engine::Log::Warning("loading: race {} has {} rivals but the card has {} panels", race.id,
                             race.racers.size(), racers.size());
    }
    for (std::size_t i = 0; i < race.racers.size() && i < racers.size(); ++i) {
        const RacerData* rival = catalogue->GetRacerDataFromName(race.racers[i]);
        if (rival == nullptr) {
            engine::Log::Warning("loading: no racer record for {}", ToString(race.racers[i]));
            // The panel keeps its place but stays hidden, as FillRaceCard left it; later rivals do
            // not move up, so panel and rival share the same index.
            continue;
        }
        const RacerLoadingUI& panel = racers[i];
        SetText(panel.name, rival->avatar.name);
        // The rival's own portrait, rank, flag and motorbike, each when its picture is made.
        ShowStars(panel.stars, PictureAt(rival->stars).value_or(star));
        // Unlike the rank above, the photo and the motorbike have no substitute: a missing picture
        // switches the image off.
        ShowPicture(panel.photo, rival->avatar.avatar);
        ShowPicture(panel.car, rival->vehiclePhoto);
        ShowFlag(panel.flag, rival->country);
        // Career rivals have no level to show; the blank clears any text the panel held.
        SetText(panel.level, "");
        SetText(panel.pr, std::to_string(RivalRating(rival->vehiclePr, race.difficulty)));
        SetShown(panel.container, true);
    }
}

// Both statics outlive a scene, so they are reset together; a leftover flag would make IsOpen
// report a screen that is not there.
void LoadingController::ResetState() {
    _instance.Reset();
    _isOpen = false;
}

LANESPLIT_REGISTER_RESET(LoadingController, &LoadingController::ResetState);

}  // namespace game
