// The case game's openings, the weighted draw, the strip's steering with its ticks, and the
// prize's payment.
#include "game/rewards/MiniGameController.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/menus/PopupController.h"
#include "game/menus/SharedMenusController.h"
#include "game/rewards/DailyLoginBonusController.h"
#include "game/run/ApplicationController.h"

namespace game {
namespace {

// Runs one case opening through to its payment. Open marks the game busy and shows the chosen
// strip; after a short delay StartSpin draws the prize and fixes where the strip must stop. Update
// then moves the strip along wheelAnimation until the time is up, and ShowResult pays and shows
// the prize. FadeOutBg and FinishClosing end the cycle by clearing the flags. _isBusy blocks
// closing and further openings meanwhile, _hasStart covers only the strip's movement, and the
// static _isSpining lasts from the draw until the closing is done.
void PlaySound(AudioType type) {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(type);
    }
}

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Clears the list first, so a null strip leaves it empty, which StartSpin treats as a case without
// prizes.
void CollectPieces(engine::RectTransform* strip, std::vector<MiniGamePiece*>& out) {
    out.clear();
    if (strip != nullptr) {
        strip->gameObject().GetComponentsInChildren(out, true);
    }
}

void SetStripX(engine::RectTransform* strip, float x) {
    if (strip != nullptr) {
        strip->anchoredPosition.x = x;
    }
}

}  // namespace

// [Section] Piece

void MiniGamePiece::Awake() {
    SetUp();
    Prepare();
}

// Derives the wait from type and sound, so a ticket's or coin's audioType must be set before
// Awake; a car's is set here. A coin piece with some other sound keeps the wait it came with.
void MiniGamePiece::SetUp() {
    switch (data.type) {
        case MiniGamePieceType::Car:
            data.audioType = AudioType::UI_CAR_WIN;
            data.waitDuration = 2.5f;
            break;
        case MiniGamePieceType::Ticket:
            data.waitDuration = data.audioType == AudioType::UI_BIG_WIN ? 3.0f : 1.5f;
            break;
        case MiniGamePieceType::Coin:
            if (data.audioType == AudioType::UI_BIG_WIN) {
                data.waitDuration = 6.0f;
            } else if (data.audioType == AudioType::UI_MEDIUM_WIN) {
                data.waitDuration = 3.0f;
            } else if (data.audioType == AudioType::UI_SMALL_WIN) {
                data.waitDuration = 1.5f;
            }
            break;
        default:
            engine::Log::Error("case game: a piece has the unknown type {}",
                               static_cast<int>(data.type));
            break;
    }
}

// A car piece leaves the text untouched, since its amount is unused.
void MiniGamePiece::Prepare() {
    Show(iconCar, data.type == MiniGamePieceType::Car);
    if (data.type != MiniGamePieceType::Car && text != nullptr) {
        text->text = Utilities::FormatThousands(data.amount);
    }
}

// The piece's place along the strip: it stands at the pin when this plus the strip's own x is 0.
float MiniGamePiece::LocalX() const {
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->anchoredPosition.x : 0.0f;
}

// [Section] Controller

void MiniGameController::Awake() {
    _instance.Claim(*this);
    CollectPieces(standartPieces, _standartList);
    CollectPieces(premiumPieces, _premiumList);
    _currentPieces = standartPieces;
    // The daily rewards' case days open a free case here; looked up at each call, since the
    // bonus outlives no scene but may be claimed while this one is going away.
    DailyLoginBonusController::openCase = [](bool premium) {
        MiniGameController* game = Instance();
        if (game == nullptr) {
            DataController::AddTickets(DailyLoginBonusController::CaseTicketsWithoutCaseGame);
            return;
        }
        game->Display();
        if (premium) {
            game->OpenPremiumCaseFromDailyLoginBonus();
        } else {
            game->OpenFremiumCaseFromDailyLoginBonus();
        }
    };
}

void MiniGameController::OnDestroy() {
    // The flag is static and would outlive this object; left set, it would make the next
    // controller's StartSpin return at once.
    _isSpining = false;
}

bool MiniGameController::IsOpen() {
    const MiniGameController* game = Instance();
    return game != nullptr && game->container != nullptr && game->container->ActiveInHierarchy();
}

void MiniGameController::Display() {
    Show(container, true);
    DataController::SetShouldDisplayTrainerForCaseOpen(false);
}

void MiniGameController::Hide() {
    if (_isBusy) {
        return;
    }
    if (DataController::ShouldSendCaseOpenTutorialEvents()) {
        DataController::SetShouldSendCaseOpenTutorialEvents(false);
    }
    Show(container, false);
}

void MiniGameController::ButtonCloseClicked() {
    if (_isBusy) {
        return;
    }
    Hide();
    PlaySound(AudioType::UI_BACK);
}

void MiniGameController::ButtonBackClicked() {
    if (_isBusy) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    Hide();
}

void MiniGameController::ButtonStandartCaseClicked() {
    if (_isBusy) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    if (DataController::Tickets() < 1) {
        PopupController::Display("warning", "noticketsleft");
        PopupController::AddButton("cancel", nullptr, PopupButtonColor::Gray);
        SetStripX(_currentPieces, 0.0f);
        return;
    }
    // Taken here and not in Open, which the daily bonus openings share without costing a ticket.
    DataController::AddTickets(-1);
    Open(false);
}

void MiniGameController::OpenFremiumCaseFromDailyLoginBonus() {
    if (!_isBusy) {
        Open(false);
    }
}

void MiniGameController::OpenPremiumCaseFromDailyLoginBonus() {
    if (!_isBusy) {
        Open(true);
    }
}

// Sets the state that the delayed StartSpin reads. Callers check _isBusy first; Open itself does
// not.
void MiniGameController::Open(bool premium) {
    _isPremiumCase = premium;
    _isBusy = true;
    Show(resultPanel, false);
    Show(standartPieces != nullptr ? &standartPieces->gameObject() : nullptr, !premium);
    Show(premiumPieces != nullptr ? &premiumPieces->gameObject() : nullptr, premium);
    _currentPieces = premium ? premiumPieces : standartPieces;
    Invoke(OpenDelay, [this] { StartSpin(); });
}

int MiniGameController::DrawPrize(const std::vector<MiniGamePieceData>& table,
                                  engine::Random& random) {
    // A uniform pick over a list holding each entry as many times as its weight, without
    // building the list.
    std::int64_t total = 0;
    for (const MiniGamePieceData& entry : table) {
        // Negative weights count as 0 here and in the loop below; the two must agree, or the pick
        // would no longer match the total.
        total += std::max(entry.realCount, 0);
    }
    // Range is given ints, so a larger total is refused along with a table without weight. The
    // index 0 returned then is no valid entry of an empty table, so the caller must rule that out
    // first, as StartSpin does.
    if (total <= 0 || total > std::numeric_limits<int>::max()) {
        return 0;
    }
    // With weights 5, 3 and 2, a pick of 6 falls to 1 and then to -2, so index 1 is drawn, as it
    // is for 5 and 7.
    int pick = random.Range(0, static_cast<int>(total));
    for (std::size_t index = 0; index < table.size(); ++index) {
        pick -= std::max(table[index].realCount, 0);
        if (pick < 0) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

// sinceTick carries the remainder from frame to frame, so no distance is lost. From 117.5, a move
// of 500 makes 617.5: two ticks, with 147.5 left over.
int MiniGameController::AdvanceTicks(float& sinceTick, float moved) {
    sinceTick += moved;
    int ticks = 0;
    while (sinceTick > TickInterval) {
        sinceTick -= TickInterval;
        ++ticks;
    }
    return ticks;
}

void MiniGameController::StartSpin() {
    if (_isSpining || _currentPieces == nullptr) {
        return;
    }
    const std::vector<MiniGamePieceData>& table =
        _isPremiumCase ? premiumPieceDatas : standartPieceDatas;
    const std::vector<MiniGamePiece*>& pieces = _isPremiumCase ? _premiumList : _standartList;
    if (table.empty() || pieces.empty()) {
        engine::Log::Error("case game: the {} case has no prizes; nothing opened",
                           _isPremiumCase ? "premium" : "standard");
        // Without this, Hide and the buttons would stay blocked after the failed opening.
        _isBusy = false;
        return;
    }
    _isSpining = true;
    // The first tick sounds half a piece in, as the pin crosses the first edge.
    _totalXMovementAmount = TickInterval - FirstTickAt;
    DataController::SetMiniGameSpinCount(DataController::MiniGameSpinCount() + 1);

    engine::Random& random = engine::Random::Shared();
    _spinStartTime = engine::Time::time();
    _totalSpinDuration = random.Range(11.0f, 14.0f);
    _spinEndTime = _spinStartTime + _totalSpinDuration;
    _hasStart = true;

    // The table supplies the weights, the pieces only a place to stop: the first one with the same
    // type and amount, or the front piece if none matches.
    const MiniGamePieceData& prize = table[static_cast<std::size_t>(DrawPrize(table, random))];
    _winningPiece = pieces.front();
    for (MiniGamePiece* piece : pieces) {
        if (piece->SamePrize(prize)) {
            _winningPiece = piece;
            break;
        }
    }
    _startPos = _currentPieces->anchoredPosition.x;
    const float width = _currentPieces->sizeDelta.x > 0.0f ? _currentPieces->sizeDelta.x : 1.0f;
    // Whole widths make the strip go round several times before it stops. At a width of 2360,
    // floor(10000 / 2360) gives 4 rounds, or 9440; a piece at 470 with a random offset of 30 then
    // makes _finalPos 9940.
    _finalPos = _winningPiece->LocalX() + width * std::floor(10000.0f / width) +
                random.Range(-94.0f, 120.0f);
}

void MiniGameController::Update() {
    if (!_isSpining || !_hasStart || _currentPieces == nullptr) {
        return;
    }
    const float now = engine::Time::time();
    if (now >= _spinEndTime) {
        // Keeps the next frame from starting ShowResult again; _isSpining stays set until
        // FinishClosing.
        _hasStart = false;
        StartRoutine(ShowResult());
        return;
    }
    const float k =
        std::min(1.0f, wheelAnimation.Evaluate((now - _spinStartTime) / _totalSpinDuration));
    // _startPos cancels out at k = 1, so the strip ends at -_finalPos wherever it began. With
    // -9940 and a totalLength of 2360, the loop adds four lengths and leaves -500.
    float p = _startPos - k * (_finalPos + _startPos);
    while (p < -totalLength) {
        p += totalLength;
    }
    const float old = _currentPieces->anchoredPosition.x;
    // Adding totalLength keeps the distance right across a wrap: from -2300 to -40 is -2260 + 2360
    // = 100.
    const float moved = std::fmod(old - p + totalLength, totalLength);
    _currentPieces->anchoredPosition.x = p;
    for (int ticks = AdvanceTicks(_totalXMovementAmount, moved); ticks > 0; --ticks) {
        PlaySound(AudioType::UI_MINIGAMETICK);
    }
}

// A strip may hold the same prize several times and StartSpin took the first, so this finds the
// copy the strip really stopped by. Without a match _winningPiece is kept.
MiniGamePiece* MiniGameController::PieceNearestPin(const MiniGamePieceData& prize) const {
    const std::vector<MiniGamePiece*>& pieces = _isPremiumCase ? _premiumList : _standartList;
    const float strip = _currentPieces != nullptr ? _currentPieces->anchoredPosition.x : 0.0f;
    MiniGamePiece* nearest = _winningPiece;
    float best = std::numeric_limits<float>::max();
    for (MiniGamePiece* piece : pieces) {
        const float distance = std::abs(piece->LocalX() + strip);
        if (piece->SamePrize(prize) && distance < best) {
            best = distance;
            nearest = piece;
        }
    }
    return nearest;
}

engine::Routine MiniGameController::ShowResult() {
    co_await engine::WaitSeconds(1.0f);
    _winningPiece = PieceNearestPin(_winningPiece->data);
    const MiniGamePieceData& prize = _winningPiece->data;
    PlaySound(prize.audioType);
    // Must come before the label, because for a car it sets the UnlockedCarModel shown there.
    Pay(prize);
    if (resultLabel != nullptr) {
        resultLabel->text = prize.type == MiniGamePieceType::Car
                                ? UnlockedCarModel
                                : Utilities::FormatThousands(prize.amount);
    }
    Show(resultPanel, true);
}

void MiniGameController::Pay(const MiniGamePieceData& prize) {
    switch (prize.type) {
        case MiniGamePieceType::Car: {
            const ApplicationController* app = ApplicationController::Instance();
            if (app == nullptr || app->cars.empty()) {
                engine::Log::Error("case game: no motorbike catalogue; the bike prize is lost");
                return;
            }
            // The last model is the fallback when all are owned; otherwise the first unowned one
            // in catalogue order replaces it. With A owned out of A, B and C, the prize is B.
            UnlockedCarModel = app->cars.back().model;
            for (const CarData& car : app->cars) {
                if (!DataController::IsCarPurchased(car.model)) {
                    UnlockedCarModel = car.model;
                    break;
                }
            }
            DataController::SetCarPurchased(UnlockedCarModel, true);
            DataController::SetLastSelectedCarModel(UnlockedCarModel);
            break;
        }
        case MiniGamePieceType::Ticket:
            DataController::AddTickets(prize.amount);
            break;
        case MiniGamePieceType::Coin:
            // The bar counts up for as long as the prize stays shown.
            SharedMenusController::CoinChangeAnimationDuration = prize.waitDuration;
            DataController::AddCoins(prize.amount);
            break;
        default:
            engine::Log::Error("case game: a prize of the unknown type {}; nothing paid",
                               static_cast<int>(prize.type));
            break;
    }
}

void MiniGameController::FadeOutBg() {
    if (!_isBusy || (_isSpining && _hasStart)) {
        return;  // nothing shown yet to close
    }
    Show(resultPanel, false);
    // StartSpin reads this position as the next spin's _startPos.
    SetStripX(_currentPieces, 0.0f);
    StartRoutine(FinishClosing());
}

// The flags fall only after the wait, so no new case can open in the half second after the prize
// is closed.
engine::Routine MiniGameController::FinishClosing() {
    co_await engine::WaitSeconds(0.5f);
    _isBusy = false;
    _isSpining = false;
}

// Clears the statics, whose values do not go away with the controller object.
void MiniGameController::ResetState() {
    _instance.Reset();
    _isSpining = false;
    UnlockedCarModel.clear();
}

LANESPLIT_REGISTER_RESET(MiniGameController, &MiniGameController::ResetState);

}  // namespace game
