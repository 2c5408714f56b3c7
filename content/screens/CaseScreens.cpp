// Lays out the case game in code: each strip repeats its prizes three times so the pin always
// has pieces on both sides, and the prize tables weight the small prizes far above the bike.
#include "content/screens/CaseScreens.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/screens/RewardScreens.h"
#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/rewards/MiniGameController.h"
#include "game/run/GameColors.h"

namespace content::ui {
namespace {

using engine::GameObject;
using game::MiniGamePieceData;
using game::MiniGamePieceType;

// A piece and the gap after it: the strip's tick sounds once per piece.
constexpr float PieceWidth = 226.0f;
// The strip stops up to 94 units before and 120 past a piece's centre: the strip sits this
// far right of the pin so the pin always falls inside the piece.
constexpr float StripOffset = 13.0f;
constexpr float PieceStep = 236.0f;
constexpr float PieceHeight = 200.0f;
constexpr int Repeats = 3;

// Coins in all six icon bands, the three ticket looks and one motorbike.
std::vector<MiniGamePieceData> StandardTable() {
    using enum game::AudioType;
    return {
        {MiniGamePieceType::Coin, 500, 1.5f, UI_SMALL_WIN, 300},
        {MiniGamePieceType::Ticket, 1, 1.5f, UI_SMALL_WIN, 200},
        {MiniGamePieceType::Coin, 2500, 1.5f, UI_SMALL_WIN, 200},
        {MiniGamePieceType::Ticket, 2, 1.5f, UI_MEDIUM_WIN, 100},
        {MiniGamePieceType::Coin, 10000, 3.0f, UI_MEDIUM_WIN, 80},
        {MiniGamePieceType::Coin, 30000, 3.0f, UI_MEDIUM_WIN, 40},
        {MiniGamePieceType::Ticket, 5, 3.0f, UI_BIG_WIN, 30},
        {MiniGamePieceType::Coin, 75000, 6.0f, UI_BIG_WIN, 15},
        {MiniGamePieceType::Coin, 150000, 6.0f, UI_BIG_WIN, 5},
        {MiniGamePieceType::Car, 0, 2.5f, UI_CAR_WIN, 2},
    };
}

// The premium case: the same pieces with the big prizes far likelier.
std::vector<MiniGamePieceData> PremiumTable() {
    std::vector<MiniGamePieceData> table = StandardTable();
    const int weights[] = {60, 60, 80, 60, 100, 90, 60, 50, 30, 20};
    for (std::size_t index = 0; index < table.size(); ++index) {
        table[index].realCount = weights[index];
    }
    return table;
}

glm::vec4 PieceColor(const MiniGamePieceData& data) {
    switch (data.type) {
        case MiniGamePieceType::Ticket:
            return game::GameColors::ticketColor;
        case MiniGamePieceType::Car:
            return {0.86f, 0.3f, 0.9f, 1.0f};
        default:
            return game::GameColors::coinColor;
    }
}

engine::RectTransform& BuildStrip(GameObject& window, const char* name,
                                  const std::vector<MiniGamePieceData>& table) {
    const float repeat = PieceStep * static_cast<float>(table.size());
    auto& holder = Element(window, name, {0.5f, 0.5f}, {StripOffset, 0.0f}, {0.0f, PieceHeight});
    auto& strip =
        Element(holder.gameObject(), "strip", {0.5f, 0.5f}, {0.0f, 0.0f}, {repeat, PieceHeight});
    // The strip's origin sits under the pin, with a copy of the prizes on either side of the
    // first so both sides of the window stay full; pieces are centred on their x.
    strip.pivot = {0.0f, 0.5f};
    for (int copy = -1; copy < Repeats - 1; ++copy) {
        for (std::size_t index = 0; index < table.size(); ++index) {
            const MiniGamePieceData& data = table[index];
            const float x =
                repeat * static_cast<float>(copy) + PieceStep * static_cast<float>(index);
            auto& back =
                Picture(strip.gameObject(), fmt::format("piece{}_{}", copy + 1, index), BoxSprite,
                        Panel, {0.0f, 0.5f}, {x, 0.0f}, {PieceWidth, PieceHeight});
            back.raycastTarget = false;
            GameObject& object = back.gameObject();
            auto& icon = Picture(object, "icon", CircleSprite, PieceColor(data), Center,
                                 {0.0f, 24.0f}, {96.0f, 96.0f});
            icon.raycastTarget = false;
            auto& text = Label(object, "text", "", 30.0f, {0.5f, 0.0f}, {0.0f, 16.0f},
                               {PieceWidth - 12.0f, 40.0f}, engine::TextAnchor::MiddleCenter,
                               PieceColor(data));
            if (data.type == MiniGamePieceType::Car) {
                BindTerm(text, "freecar", true);
            }
            auto& piece = object.AddComponent<game::MiniGamePiece>();
            piece.data = data;
            piece.text = &text;
            if (data.type == MiniGamePieceType::Car) {
                piece.iconCar = &icon.gameObject();
            }
            piece.SetUp();
            piece.Prepare();
        }
    }
    return strip;
}

}  // namespace

game::MiniGameController& BuildCaseScreen(GameObject& parent) {
    RegisterSprites();
    auto& root = GameObject::Create("CaseGame", parent);
    root.SetActive(false);  // woken once every field is set
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = RewardSortingOrder;
    auto& game = root.AddComponent<game::MiniGameController>();
    game.standartPieceDatas = StandardTable();
    game.premiumPieceDatas = PremiumTable();
    // Fast at first, then a long slow roll onto the prize.
    game.wheelAnimation = engine::Curve(
        std::vector<engine::Keyframe>{{0.0f, 0.0f, 2.6f, 2.6f}, {1.0f, 1.0f, 0.0f, 0.0f}});

    GameObject& container = Filler(root, "container").gameObject();
    container.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.8f};
    game.container = &container;
    BindTerm(Label(container, "title", "", 40.0f, {0.5f, 1.0f}, {0.0f, -40.0f}, {800.0f, 56.0f},
                   engine::TextAnchor::MiddleCenter, Yellow),
             "menu_casegame", true);
    auto& window = Element(container, "window", Center, {0.0f, 20.0f}, {1280.0f, 240.0f});
    game.standartPieces =
        &BuildStrip(window.gameObject(), "standartPieces", game.standartPieceDatas);
    game.premiumPieces = &BuildStrip(window.gameObject(), "premiumPieces", game.premiumPieceDatas);
    game.premiumPieces->gameObject().SetActive(false);
    game.totalLength = game.standartPieces->sizeDelta.x;
    auto& pin = Picture(window.gameObject(), "topPin", WhiteSprite, Yellow, {0.5f, 1.0f},
                        {0.0f, 0.0f}, {8.0f, 240.0f});
    pin.raycastTarget = false;

    auto open = TermButton(container, "openButton", "casegame_open", Yellow, {0.5f, 0.0f},
                           {0.0f, 60.0f}, {380.0f, 70.0f});
    (void)open.button->onClick.Add([&game] { game.ButtonStandartCaseClicked(); });
    auto close = MakeButton(container, "closeButton", "\u2716", Panel, {1.0f, 1.0f},
                            {-24.0f, -24.0f}, {56.0f, 56.0f});
    (void)close.button->onClick.Add([&game] { game.ButtonCloseClicked(); });

    // The won prize over the strip, until the player collects it.
    auto& result =
        Picture(container, "result", BoxSprite, Dark, Center, {0.0f, 20.0f}, {520.0f, 320.0f});
    BindTerm(Label(result.gameObject(), "youwin", "", 36.0f, {0.5f, 1.0f}, {0.0f, -24.0f},
                   {480.0f, 50.0f}, engine::TextAnchor::MiddleCenter, Yellow),
             "youwin", true);
    game.resultLabel =
        &Label(result.gameObject(), "prize", "", 44.0f, Center, {0.0f, 0.0f}, {480.0f, 70.0f});
    auto collect = TermButton(result.gameObject(), "collectButton", "dailybonus_collect", Yellow,
                              {0.5f, 0.0f}, {0.0f, 24.0f}, {260.0f, 64.0f});
    (void)collect.button->onClick.Add([&game] { game.FadeOutBg(); });
    game.resultPanel = &result.gameObject();
    result.gameObject().SetActive(false);

    auto& layer = container.AddComponent<engine::FocusLayer>();
    layer.priority = RewardFocusPriority;
    layer.defaultSelection = &open.background->gameObject();
    container.SetActive(false);
    root.SetActive(true);
    return game;
}

}  // namespace content::ui
