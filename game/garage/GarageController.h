// The garage screen: the catalogue's motorbikes one at a time on a turntable, buying them,
// upgrading their five stats, and painting, decorating and re-tiring them from three item lists,
// each unowned choice previewed on the bike until it is bought or left. Every change of the
// chosen motorbike or of anything on it renews the record online races send.
//
// Index: [Section] Scene fields · Interface · Item lists · Read-outs
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Selectable.h"
#include "game/garage/GarageTab.h"
#include "game/vehicle/CarData.h"
#include "game/vehicle/GarageItem.h"
#include "game/vehicle/UpgradeStat.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class CarController;

// A browse arrow: a button that also browses with left and right while it has the focus, so
// the keys and a pad's d-pad turn through the catalogue as a finger does on the arrows.
class BrowseButton : public engine::Button {
public:
    bool OnMove(glm::vec2 direction) override;
};

class GarageController : public engine::Behaviour {
public:
    static constexpr int StatCount = 5;
    // The item buttons' picture: tall for an owned item, shorter above a price for one to buy.
    static constexpr glm::vec2 OwnedItemImageSize{146.0f, 92.0f};
    static constexpr glm::vec2 ForSaleItemImageSize{146.0f, 56.0f};
    // An opened list's content starts this far right and glides in (canvas units); where the
    // stats panel stands over the upgrades tab and elsewhere.
    static constexpr float ListContentStartX = 1500.0f;
    static constexpr glm::vec2 PropertiesOverUpgrades{0.0f, 100.0f};
    static constexpr glm::vec2 PropertiesAtRest{0.0f, 63.0f};
    static constexpr float HintDelaySeconds = 0.5f;
    // The motorbike whose first purchase shows the "your own motorbike" step.
    static constexpr std::string_view SelfMotoModel = "raptor_1000rr";

    [[nodiscard]] static GarageController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<GarageController> _instance;
    // True while the player drags one of the item lists: the camera leaves the finger alone.
    static inline bool IsScrollerDragging = false;
    // The chosen motorbike or anything on it changed (its record was made again): the menu's
    // bike on show follows.
    static inline engine::Event<> motorbikeDressed;

    // [Section] Scene fields (set by the screen's builder)
    engine::GameObject* containerGo = nullptr;  // the garage interface
    engine::GameObject* sceneGO = nullptr;      // the turntable set with its camera
    engine::GameObject* nextCarGo = nullptr;
    engine::GameObject* previousCarGo = nullptr;
    engine::GameObject* nextButtonGo = nullptr;  // on to the gangs
    engine::GameObject* buyButtonGo = nullptr;   // the purchase bar's buy and cancel
    engine::GameObject* upgradesButtonGo = nullptr;
    engine::GameObject* carContainer = nullptr;
    engine::GameObject* carProperties = nullptr;  // the stats panel
    engine::GameObject* purchasePriceContainerGo = nullptr;
    engine::Text* purchasePrice = nullptr;
    engine::Image* extraLifeSprite = nullptr;
    engine::Text* carNameLabel = nullptr;  // the shown model's name
    engine::Text* coinsLabel = nullptr;    // the player's coins, figure alone
    // By UpgradeStat (max speed, braking, handling, acceleration, nitro): the base bars, the
    // upgraded bars behind them, the value texts, the upgrade rows' price or "done" and level.
    std::array<engine::RectTransform*, StatCount> bars{};
    std::array<engine::RectTransform*, StatCount> upgradeBars{};
    std::array<engine::Text*, StatCount> barValues{};
    std::array<engine::Text*, StatCount> upgradeCoinLabels{};
    std::array<engine::Text*, StatCount> upgradePercents{};
    engine::Text* carPrValue = nullptr;
    engine::GameObject* upgradeNitroGo = nullptr;
    engine::GameObject* propertiesNitroGo = nullptr;
    GarageTab colorsTab{GarageTabType::Color};
    GarageTab decalsTab{GarageTabType::Decal};
    GarageTab tiresTab{GarageTabType::Tires};
    GarageTab upgradesTab{GarageTabType::Upgrades};
    engine::ScrollRect* colorDragScrollView = nullptr;
    engine::ScrollRect* decalDragScrollView = nullptr;
    engine::ScrollRect* tireDragScrollView = nullptr;
    // Template paths of the item buttons (children "image", "image/decal", "price",
    // "purchase", "selected").
    std::string carColorTemplate;
    std::string carDecalTemplate;
    std::string carTireTemplate;
    glm::vec4 selectedTabColor{1.0f, 0.76f, 0.05f, 1.0f};
    glm::vec4 normalTabColor{1.0f};

    // [Section] Interface
    void Display();
    void Hide();
    [[nodiscard]] bool IsShown() const;
    void DisplayCarModel(std::string_view model);

    void ButtonNextCarClicked();
    void ButtonPreviousCarClicked();
    void ButtonBuyClicked();
    void ButtonCancelClicked();
    // "maxSpeed", "acceleration", "handling", "braking"; any other text is nitro.
    void ButtonUpgradeClicked(std::string_view upgradeType);
    void TabClicked(engine::GameObject* go);
    void ButtonNextClicked();
    void ScrollerDragStarted() { IsScrollerDragging = true; }
    void ScrollerDragFinished() { IsScrollerDragging = false; }
    void TireDragStarted() { IsScrollerDragging = true; }
    void TireDragFinished() { IsScrollerDragging = false; }

    // [Section] Item lists
    void ButtonColorClicked(const CarColor& color);
    void ButtonDecalClicked(const CarDecal& decal);
    void ButtonTireClicked(const CarTire& tire);
    // Apply an item to the shown motorbike and move that kind's selection marker onto it.
    void SetColor(const CarColor& color);
    void SetDecal(const CarDecal& decal);
    void SetTires(const CarTire& tire);

    // [Section] Read-outs (tests, tools)
    [[nodiscard]] int CurrentCarIndex() const { return currentCarIndex; }
    [[nodiscard]] CarController* CurrentCar() const { return currentCar; }
    [[nodiscard]] engine::GameObject* CurrentCarGo() const { return currentCarGo; }
    [[nodiscard]] const GarageItem* PreviewedItem() const { return _currentGarageItem; }
    // The built buttons of a kind's list, in item order (empty until its tab opens).
    [[nodiscard]] const std::vector<engine::GameObject*>& ItemButtons(GarageTabType type) const;
    [[nodiscard]] bool IsTabOpen(GarageTabType type) const;

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    struct ItemButton {
        const GarageItem* item = nullptr;
        engine::GameObject* button = nullptr;
    };
    struct ItemList {
        GarageTab* tab = nullptr;
        std::vector<ItemButton> entries;
        std::vector<engine::GameObject*> buttons;
    };

    void EnsureStarted();
    [[nodiscard]] CarData* ShownData() const;
    [[nodiscard]] bool IsShownOwned() const;
    void ShowCarModel();
    void RefreshStats();
    void RefreshCoins();
    void RefreshOnlineRecord();
    void OpenPurchaseBarForCar();
    void OpenPurchaseBarForItem(const GarageItem& item);
    void ClosePurchaseBar();
    void RestoreFallback(const GarageItem& previewed);
    void OpenTab(GarageTab& tab);
    void CloseTab(GarageTab& tab);
    void CloseAllTabs();
    void ShowTabButtons(bool shown);
    void NotEnoughCoins(std::string_view messageTerm);
    void BuyPreviewedItem();
    void BuildList(ItemList& list);
    void ClearLists();
    // The tap rules shared by the three kinds.
    void ItemClicked(const GarageItem& item, const GarageItem& savedChoice, AudioType sound);
    void Choose(const GarageItem& item);
    void Apply(const GarageItem& item);
    void MoveMarker(const GarageItem& applied);
    [[nodiscard]] ItemList& ListOf(std::string_view type);
    [[nodiscard]] GarageTab* TabOf(engine::GameObject* go);
    engine::Routine BuyHint();
    engine::Routine BoughtMotorbike();

    int currentCarIndex = 0;
    engine::GameObject* currentCarGo = nullptr;
    CarController* currentCar = nullptr;
    const GarageItem* _currentGarageItem = nullptr;
    const CarColor* _lastSelectedUsableColor = nullptr;
    const CarDecal* _lastSelectedUsableDecal = nullptr;
    const CarTire* _lastSelectedUsableTires = nullptr;
    int _lastSelectedUsableCarIndex = 0;
    bool _started = false;
    std::array<ItemList, 3> _lists;  // colours, decals, tires
};

}  // namespace game
