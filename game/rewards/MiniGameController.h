// The case game: a strip of prize pieces that scrolls under a pin and stops on a prize drawn by
// weight before it starts; a ticket, an advert or a daily reward opens the standard case, the
// last day of the login calendar the premium one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Curve.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "game/run/Enums.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

enum class MiniGamePieceType : std::uint8_t { Coin = 0, Ticket = 1, Car = 2 };

struct MiniGamePieceData {
    MiniGamePieceType type = MiniGamePieceType::Coin;
    std::int32_t amount = 0;  // coins or tickets; unused for a motorbike
    // Seconds the won piece stays shown; set by the piece's sound when it starts.
    float waitDuration = 1.5f;
    AudioType audioType = AudioType::UI_SMALL_WIN;
    std::int32_t realCount = 1;  // weight in the draw
};

// One prize on a strip: its data and what it shows.
class MiniGamePiece : public engine::Behaviour {
public:
    MiniGamePieceData data;
    engine::Text* text = nullptr;
    engine::GameObject* iconCar = nullptr;

    // Sets the wait and the celebration from the piece's sound.
    void SetUp();
    // The text the piece shows: the amount with thousands separators, or the won bike.
    void Prepare();
    [[nodiscard]] bool SamePrize(const MiniGamePieceData& other) const {
        return data.type == other.type && data.amount == other.amount;
    }
    [[nodiscard]] float LocalX() const;

protected:
    void Awake() override;
};

class MiniGameController : public engine::Behaviour {
public:
    // [Scene fields]
    engine::GameObject* container = nullptr;
    engine::RectTransform* standartPieces = nullptr;
    engine::RectTransform* premiumPieces = nullptr;
    std::vector<MiniGamePieceData> standartPieceDatas;
    std::vector<MiniGamePieceData> premiumPieceDatas;
    engine::Curve wheelAnimation;
    engine::GameObject* resultPanel = nullptr;  // shown over the strip once the prize is paid
    engine::Text* resultLabel = nullptr;
    float totalLength = 2360.0f;

    static constexpr float FirstTickAt = 117.5f;
    static constexpr float TickInterval = 235.0f;
    static constexpr float OpenDelay = 0.5f;

    [[nodiscard]] static MiniGameController* Instance() { return _instance.Get(); }
    [[nodiscard]] static bool IsOpen();
    [[nodiscard]] bool isBusy() const { return _isBusy; }
    [[nodiscard]] static bool IsSpining() { return _isSpining; }
    // The motorbike won last.
    static inline std::string UnlockedCarModel;

    void Display();
    void Hide();
    void ButtonCloseClicked();
    void ButtonBackClicked();
    void ButtonStandartCaseClicked();
    void OpenFremiumCaseFromDailyLoginBonus();
    void OpenPremiumCaseFromDailyLoginBonus();
    // Closes the shown prize and makes the game ready for the next case.
    void FadeOutBg();

    [[nodiscard]] engine::RectTransform* CurrentPieces() const { return _currentPieces; }
    [[nodiscard]] MiniGamePiece* WinningPiece() const { return _winningPiece; }

    // The index of a table entry drawn with chances in proportion to the weights.
    [[nodiscard]] static int DrawPrize(const std::vector<MiniGamePieceData>& table,
                                       engine::Random& random);
    // Adds the strip's movement to the distance since the last tick and answers how many ticks
    // it passed.
    static int AdvanceTicks(float& sinceTick, float moved);
    // Pays a prize into the save.
    static void Pay(const MiniGamePieceData& prize);

    static void ResetState();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Open(bool premium);
    void StartSpin();
    engine::Routine ShowResult();
    engine::Routine FinishClosing();
    [[nodiscard]] MiniGamePiece* PieceNearestPin(const MiniGamePieceData& prize) const;

    engine::RectTransform* _currentPieces = nullptr;
    bool _isBusy = false;
    bool _isPremiumCase = false;
    bool _hasStart = false;
    float _spinStartTime = 0.0f;
    float _spinEndTime = 0.0f;
    float _totalSpinDuration = 0.0f;
    float _startPos = 0.0f;
    float _finalPos = 0.0f;
    float _totalXMovementAmount = 0.0f;
    MiniGamePiece* _winningPiece = nullptr;
    std::vector<MiniGamePiece*> _standartList;
    std::vector<MiniGamePiece*> _premiumList;

    static inline bool _isSpining = false;
    static inline engine::SceneInstance<MiniGameController> _instance;
};

}  // namespace game
