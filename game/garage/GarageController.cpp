// The garage's rules: which motorbike shows, browsing, the purchase bar, buying motorbikes and
// items, previews and their undoing, the stats panel and upgrade rows, the tabs, the tutorial
// hints and the online record.
//
// Index: [Section] Helpers · Life · Showing a model · Browsing · Purchase bar · Buying ·
//        Stats and upgrades · Tabs · Item lists · Display and hide · Reset
#include "game/garage/GarageController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/Rotations.h"
#include "engine/services/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/menus/ComingSoon.h"
#include "game/menus/MenuController.h"
#include "game/menus/PopupController.h"
#include "game/menus/TrainerController.h"
#include "game/online/MultiplayerConnection.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameColors.h"
#include "game/services/CloudServicesManager.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// Follows the amount in the purchase bar and the item lists, but stands before it on the upgrade
// labels.
constexpr std::string_view CoinSign = "\u00A9";
constexpr float ExtraLifeShown = 1.0f;
constexpr float ExtraLifeFaded = 0.2f;
constexpr float BuyHintRadius = 100.0f;
constexpr float SelfMotoRadius = 60.0f;
constexpr float UpgradeTabHintRadius = 100.0f;
constexpr float UpgradeButtonHintRadius = 80.0f;
constexpr float UpgradePriceHintRadius = 60.0f;
constexpr float FirstRaceHintRadius = 100.0f;
// Slots in _lists. Awake ties each slot to its tab, and ListOf and ItemButtons count on the same
// pairing, so a change here has to be made in those places too.
constexpr std::size_t ColorList = 0;
constexpr std::size_t DecalList = 1;
constexpr std::size_t TireList = 2;

// [Section] Helpers

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Asks about the whole chain of parents, so an active button under a hidden panel counts as not
// shown.
bool Shown(const engine::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
}

void PlaySound(AudioType type) {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(type);
    }
}

std::size_t At(UpgradeStat stat) {
    return static_cast<std::size_t>(stat);
}

// Halves go to the even neighbour: the default rounding mode of the floating-point unit.
int RoundToEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

engine::GameObject* Child(engine::GameObject* parent, std::string_view path) {
    return parent != nullptr ? parent->Find(path) : nullptr;
}

// Finds the picture a hint should point at: the object itself when it carries an Image, otherwise
// its "image" child.
engine::GameObject* ImageOf(engine::GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->GetComponent<engine::Image>() != nullptr) {
        return object;
    }
    return object->Find("image");
}

// Whatever matches none of the four names, different capitals included, counts as nitro, so a new
// stat needs its own test here.
UpgradeStat StatOf(std::string_view upgradeType) {
    if (upgradeType == "maxSpeed") {
        return UpgradeStat::MaxSpeed;
    }
    if (upgradeType == "acceleration") {
        return UpgradeStat::Acceleration;
    }
    if (upgradeType == "handling") {
        return UpgradeStat::Handling;
    }
    if (upgradeType == "braking") {
        return UpgradeStat::Braking;
    }
    return UpgradeStat::Nitro;
}

// The stat's value text: top speed in whole km/h, nitro in seconds as a plain number, the rest
// as a share of their bar's full scale with the percent sign first ("%72").
std::string StatText(UpgradeStat stat, float upgraded) {
    switch (stat) {
        case UpgradeStat::MaxSpeed:
            return std::to_string(RoundToEven(upgraded));
        case UpgradeStat::Nitro:
            // fmt writes the same digits in every locale.
            return fmt::format("{}", upgraded);
        default:
            // A value of 180 on a bar that ends at 250 gives 0.72, shown as "%72".
            return "%" +
                   std::to_string(RoundToEven(upgraded / RowOf(stat).garageBarMaximum * 100.0f));
    }
}

void SetRightAnchor(engine::RectTransform* bar, float share) {
    if (bar != nullptr) {
        // The bar's right edge is a share of its parent's width, and the clamp keeps a value
        // beyond the scale from drawing past the end.
        bar->anchorMax.x = std::clamp(share, 0.0f, 1.0f);
    }
}

}  // namespace

bool BrowseButton::OnMove(glm::vec2 direction) {
    GarageController* garage = GarageController::Instance();
    // A move that is more vertical than horizontal is declined with false; an exact diagonal such
    // as (1, 1) still browses.
    if (garage == nullptr || direction.x == 0.0f || std::abs(direction.y) > std::abs(direction.x)) {
        return false;
    }
    if (direction.x > 0.0f) {
        garage->ButtonNextCarClicked();
    } else {
        garage->ButtonPreviousCarClicked();
    }
    return true;
}

// [Section] Life

void GarageController::Awake() {
    _instance.Claim(*this);
    // Each list keeps the address of its tab, and OpenTab and BuildList compare these addresses to
    // tell the lists apart, so they have to be set before a bike is shown.
    _lists[ColorList].tab = &colorsTab;
    _lists[DecalList].tab = &decalsTab;
    _lists[TireList].tab = &tiresTab;
}

void GarageController::OnEnable() {
    Subscribe(DataController::carChanged, [this](const std::string&) { RefreshOnlineRecord(); });
    // The "done" label on a finished upgrade is translated text, so a change of language has to
    // write the rows again.
    Subscribe(engine::Localization::languageChanged, [this] { RefreshStats(); });
    Subscribe(DataController::coinsChanged, [this] { RefreshCoins(); });
    // Fills the label at once rather than leaving it as it was until the next coinsChanged.
    RefreshCoins();
}

void GarageController::RefreshCoins() {
    if (coinsLabel != nullptr) {
        coinsLabel->text = Utilities::FormatThousands(DataController::Coins());
    }
}

void GarageController::Start() {
    EnsureStarted();
}

// Does its work once, whether Start or Display gets here first. When there is no catalogue the
// flag stays false, so a later call tries again.
void GarageController::EnsureStarted() {
    if (_started) {
        return;
    }
    const ApplicationController* app = ApplicationController::Instance();
    if (app == nullptr || app->cars.empty()) {
        engine::Log::Error("garage: no motorbike catalogue to show");
        return;
    }
    currentCarIndex =
        ApplicationController::GetCarWithModel(DataController::LastSelectedCarModel()).Index;
    // Set before the calls below because RefreshOnlineRecord gives up while it is false.
    _started = true;
    ShowCarModel();
    RefreshOnlineRecord();
}

void GarageController::Update() {
    // The lists report their drags here, so the camera keeps still under a finger on a list.
    bool dragging = false;
    for (engine::ScrollRect* view :
         {colorDragScrollView, decalDragScrollView, tireDragScrollView}) {
        dragging = dragging || (view != nullptr && view->IsDragging());
    }
    // GarageCameraController::LateUpdate reads this flag and, while it is set, takes no touch, pad
    // or wheel input and forgets a pinch under way.
    IsScrollerDragging = dragging;
}

// Gives a pointer into the catalogue itself, not a copy, so what is bought or chosen through it
// changes the shared entry. Null means there is no catalogue or the index lies outside it; Choose
// and BuyPreviewedItem rely on their callers having ruled that out.
CarData* GarageController::ShownData() const {
    ApplicationController* app = ApplicationController::Instance();
    if (app == nullptr || currentCarIndex < 0 ||
        static_cast<std::size_t>(currentCarIndex) >= app->cars.size()) {
        return nullptr;
    }
    return &app->cars[static_cast<std::size_t>(currentCarIndex)];
}

bool GarageController::IsShownOwned() const {
    const CarData* data = ShownData();
    return data != nullptr && data->IsPurchased();
}

// [Section] Showing a model

void GarageController::ShowCarModel() {
    // Rebuilds what depends on the shown bike in a fixed order: the model, the fallback choices,
    // the stats and lists, the fittings, and at the end the purchase bar or the tab buttons. Code
    // that changes currentCarIndex calls this next, or the screen and the index would disagree.
    const CarData* data = ShownData();
    if (data == nullptr) {
        return;
    }
    if (currentCarGo != nullptr) {
        // Destruction waits for the frame's end; hidden now, so two bikes never stand together.
        currentCarGo->SetActive(false);
        engine::Destroy(*currentCarGo);
        // Both pointers are cleared with the old bike. If no new one can be made they stay null,
        // and SetColor, SetDecal and SetTires then skip the model.
        currentCarGo = nullptr;
        currentCar = nullptr;
    }
    if (carContainer != nullptr) {
        currentCarGo = engine::Resources::Instantiate("Cars/" + data->model, *carContainer);
    }
    if (currentCarGo != nullptr) {
        currentCarGo->transform().SetLocalPosition(glm::vec3(0.0f));
        currentCarGo->transform().SetLocalRotation(engine::IdentityRotation());
        currentCar = currentCarGo->GetComponent<CarController>();
        // For show only: no light, no mirror picture, nothing that rides.
        if (currentCar != nullptr) {
            currentCar->SetLights(false);
            currentCar->SetEnabled(false);
        }
    }

    // A preview belongs to the bike that was shown before. It is dropped without RestoreFallback,
    // since that model is gone and ClosePurchaseBar below must not act on its item.
    _currentGarageItem = nullptr;
    // These point at the new bike's saved choices and have to be in place before BuildList, which
    // marks the entries they name.
    _lastSelectedUsableColor = &data->LastSelectedColor();
    _lastSelectedUsableDecal = &data->LastSelectedDecal();
    _lastSelectedUsableTires = &data->LastSelectedTire();

    RefreshStats();
    // Empty entries are also the sign OpenTab looks for, so a closed list is built for this bike
    // when its tab is next opened.
    ClearLists();
    // A list left open shows this bike's items at once rather than standing empty.
    for (ItemList& list : _lists) {
        if (list.tab != nullptr && Shown(list.tab->container)) {
            BuildList(list);
        }
    }
    // Each call dresses the model and moves the "selected" mark in its list, so the lists are
    // built first.
    SetDecal(*_lastSelectedUsableDecal);
    SetTires(*_lastSelectedUsableTires);
    SetColor(*_lastSelectedUsableColor);

    if (carNameLabel != nullptr) {
        carNameLabel->text = data->displayName.empty() ? data->model : data->displayName;
    }
    if (extraLifeSprite != nullptr) {
        // Without an extra life the sign is faded to a fifth, not hidden.
        extraLifeSprite->color.a = data->hasExtraLife ? ExtraLifeShown : ExtraLifeFaded;
    }

    if (data->IsPurchased()) {
        // Remembers the last owned bike shown. Browsing on to one for sale leaves this index
        // alone, so ButtonCancelClicked can come back to it.
        _lastSelectedUsableCarIndex = currentCarIndex;
        DataController::SetLastSelectedCarModel(data->model);
        ClosePurchaseBar();
    } else {
        // Has to come before the bar opens: closing an open tab calls ClosePurchaseBar, which
        // would hide the price and the buy button again and bring back the tab buttons.
        CloseAllTabs();
        OpenPurchaseBarForCar();
    }
}

void GarageController::DisplayCarModel(std::string_view model) {
    const ApplicationController* app = ApplicationController::Instance();
    if (app == nullptr) {
        return;
    }
    for (const CarData& car : app->cars) {
        if (car.model == model) {
            // Index has to equal the bike's position in the catalogue, because ShownData uses it
            // as a subscript.
            currentCarIndex = car.Index;
            ShowCarModel();
            return;
        }
    }
    engine::Log::Warning("garage: no motorbike \"{}\" in the catalogue to show", model);
}

// [Section] Browsing

void GarageController::ButtonNextCarClicked() {
    const ApplicationController* app = ApplicationController::Instance();
    // The first motorbike is bought before any other is looked at.
    if (app == nullptr || app->cars.empty() || DataController::LastSelectedCarModel().empty()) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    // Wraps from the last bike to the first: with five bikes, 4 becomes (4 + 1) % 5 = 0.
    currentCarIndex = (currentCarIndex + 1) % static_cast<int>(app->cars.size());
    ShowCarModel();
}

void GarageController::ButtonPreviousCarClicked() {
    const ApplicationController* app = ApplicationController::Instance();
    if (app == nullptr || app->cars.empty() || DataController::LastSelectedCarModel().empty()) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    const int count = static_cast<int>(app->cars.size());
    // The count is added first because C++ gives a negative remainder for a negative number: with
    // five bikes, 0 becomes (0 - 1 + 5) % 5 = 4.
    currentCarIndex = (currentCarIndex - 1 + count) % count;
    ShowCarModel();
}

// [Section] Purchase bar

void GarageController::ShowTabButtons(bool shown) {
    for (GarageTab* tab : {&colorsTab, &decalsTab, &upgradesTab, &tiresTab}) {
        Show(tab->button, shown);
    }
}

void GarageController::OpenPurchaseBarForCar() {
    const CarData* data = ShownData();
    if (data == nullptr) {
        return;
    }
    // The price panel is opened for bikes alone; an item for sale carries its price on its own
    // list button, so OpenPurchaseBarForItem leaves this panel as it is.
    Show(purchasePriceContainerGo, true);
    if (purchasePrice != nullptr) {
        purchasePrice->text = Utilities::FormatThousands(data->price) + std::string(CoinSign);
    }
    // The tabs go away while the bike is for sale, in step with TabClicked, which ignores a tab on
    // a bike not owned.
    ShowTabButtons(false);
    Show(nextButtonGo, false);
    Show(buyButtonGo, true);
}

void GarageController::OpenPurchaseBarForItem(const GarageItem& item) {
    // A preview of the same type needs no undoing, as Apply in ItemClicked puts the new item over
    // it.
    if (_currentGarageItem != nullptr && _currentGarageItem->Type() != item.Type()) {
        // One preview at a time: a paint tried before a decal goes back to the owned paint.
        RestoreFallback(*_currentGarageItem);
    }
    // Keeps the item's address, not a copy: ItemClicked and BuyPreviewedItem compare addresses to
    // recognise the previewed item.
    _currentGarageItem = &item;
    Show(nextButtonGo, false);
    Show(buyButtonGo, true);
}

// Closes the bar and ends a preview in one step, putting the owned fitting back on the bike. Code
// that has just bought or picked an item calls Choose first, so that the fallback is already the
// new choice by the time this runs.
void GarageController::ClosePurchaseBar() {
    Show(purchasePriceContainerGo, false);
    ShowTabButtons(true);
    Show(nextButtonGo, true);
    Show(buyButtonGo, false);
    if (_currentGarageItem != nullptr) {
        // RestoreFallback needs the item's type, so the pointer is kept here while the field is
        // cleared.
        const GarageItem* previewed = _currentGarageItem;
        _currentGarageItem = nullptr;
        RestoreFallback(*previewed);
    }
}

// Puts back the owned choice of the previewed item's type and leaves the other two types as they
// are. Where that fallback is not set, nothing happens.
void GarageController::RestoreFallback(const GarageItem& previewed) {
    if (previewed.Type() == CarColor::TypeName && _lastSelectedUsableColor != nullptr) {
        SetColor(*_lastSelectedUsableColor);
    } else if (previewed.Type() == CarDecal::TypeName && _lastSelectedUsableDecal != nullptr) {
        SetDecal(*_lastSelectedUsableDecal);
    } else if (previewed.Type() == CarTire::TypeName && _lastSelectedUsableTires != nullptr) {
        SetTires(*_lastSelectedUsableTires);
    }
}

// [Section] Buying

void GarageController::ButtonBuyClicked() {
    // One button sells both a bike not yet owned and the item being tried on an owned bike. Too
    // few coins for either ends in the popup at the bottom.
    CloudServicesManager::LogButton("garage_buy");
    CarData* shown = ShownData();
    if (currentCar == nullptr || shown == nullptr) {
        return;
    }
    CarData& data = *shown;
    const bool owned = data.IsPurchased();
    // With nothing on trial an owned bike leaves nothing to buy. This test also guarantees that
    // _currentGarageItem is set wherever owned is true further down.
    if (owned && _currentGarageItem == nullptr) {
        return;
    }
    if (!owned && DataController::Coins() >= data.price) {
        data.SetPurchased(true);
        // From here on ButtonCancelClicked comes back to the new bike.
        _lastSelectedUsableCarIndex = currentCarIndex;
        DataController::SetLastSelectedCarModel(data.model);
        DataController::AddCoins(-data.price);
        // Brings back the next button, which BoughtMotorbike looks for after its delay before it
        // shows a hint.
        ClosePurchaseBar();
        PlaySound(AudioType::UI_PURCHASE);
        StartRoutine(BoughtMotorbike());
        if (data.model == SelfMotoModel) {
            TrainerController::Display(TrainingTypes::SelfMoto, nullptr, SelfMotoRadius, true,
                                       0.0f);
        }
        return;
    }
    if (owned && DataController::Coins() >= _currentGarageItem->price) {
        BuyPreviewedItem();
        return;
    }
    NotEnoughCoins("notenoughcoinsforitem");
}

// Shared by the buy and upgrade buttons, which differ just in the message. Both call it before
// taking coins or changing the bike, so there is nothing to undo.
void GarageController::NotEnoughCoins(std::string_view messageTerm) {
    PopupController::Display("warning", messageTerm);
    PopupController::AddButton("no", {}, PopupButtonColor::Gray);
    // The store opens here once it is built; until then it says it is coming.
    PopupController::AddButton(
        "yes", [] { ComingSoon::Display(); }, PopupButtonColor::Yellow);
}

// Relies on ButtonBuyClicked having checked that a bike is shown, that a preview is set and that
// the coins suffice.
void GarageController::BuyPreviewedItem() {
    const CarData* data = ShownData();
    const GarageItem& item = *_currentGarageItem;
    DataController::SetGarageItemPurchased(data->model, item);
    DataController::AddCoins(-item.price);
    // Gives the bought item's button the same form BuildList gives an owned one: the owned picture
    // size, an empty price and no "purchase" mark. The list then needs no rebuilding.
    for (const ItemButton& entry : ListOf(item.Type()).entries) {
        if (entry.item == &item) {
            if (engine::GameObject* image = Child(entry.button, "image")) {
                if (auto* rect = image->GetComponent<engine::RectTransform>()) {
                    rect->sizeDelta = OwnedItemImageSize;
                }
            }
            if (engine::GameObject* price = Child(entry.button, "price")) {
                if (auto* label = price->GetComponent<engine::Text>()) {
                    label->text.clear();
                }
            }
            Show(Child(entry.button, "purchase"), false);
        }
    }
    // With the preview cleared, ClosePurchaseBar has nothing to restore and the bike goes on
    // wearing the item it was trying.
    _currentGarageItem = nullptr;
    Choose(item);
    ClosePurchaseBar();
    PlaySound(AudioType::UI_PURCHASE);
    // Comes after Choose, as the record takes its item indexes from the saved choices.
    RefreshOnlineRecord();
}

void GarageController::ButtonCancelClicked() {
    CloudServicesManager::LogButton("garage_cancel");
    // A bike for sale gives way to the last owned one. On an owned bike the model stays, and
    // closing the bar undoes the preview.
    if (!IsShownOwned()) {
        currentCarIndex = _lastSelectedUsableCarIndex;
        ShowCarModel();
    }
    // Closing the bar puts the owned choice back in place of any preview.
    ClosePurchaseBar();
}

// The player may buy the bike or leave during the wait, so the button is checked afterwards and
// the hint is dropped if it is gone.
engine::Routine GarageController::BuyHint() {
    co_await engine::WaitSeconds(HintDelaySeconds);
    if (Shown(buyButtonGo)) {
        TrainerController::Display(TrainingTypes::FirstMotoBuy, buyButtonGo, BuyHintRadius, true,
                                   0.0f);
    }
}

engine::Routine GarageController::BoughtMotorbike() {
    // Cleared on each purchase, ahead of the early return, so that Display stops starting BuyHint
    // whether or not the race hint follows.
    DataController::SetShouldDisplayTrainerForFirstMotoBuy(false);
    if (!DataController::ShouldDisplayFirstRaceFromGarage()) {
        co_return;
    }
    // Cleared before the wait, so a second purchase within the delay does not start the same hint
    // again.
    DataController::SetShouldDisplayFirstRaceFromGarage(false);
    co_await engine::WaitSeconds(HintDelaySeconds);
    if (Shown(nextButtonGo)) {
        // Points at the picture in the button's first child, or at the button itself when it has
        // no children.
        engine::GameObject* target =
            nextButtonGo->ChildCount() > 0 ? ImageOf(&nextButtonGo->Child(0)) : nextButtonGo;
        TrainerController::Display(TrainingTypes::FirstRaceFromGarage, target, FirstRaceHintRadius,
                                   true, 0.0f);
    }
}

// [Section] Stats and upgrades

void GarageController::RefreshStats() {
    // Writes each stat's row again from the shown bike. It keeps nothing between calls, so
    // whatever changes a level, the bike or the language simply calls it again.
    const CarData* data = ShownData();
    if (data == nullptr) {
        return;
    }
    for (const auto& entry : EnumTable<UpgradeStat>::Entries) {
        const UpgradeStat stat = entry.value;
        // The stat's number is the subscript for the bars, values, percents and price labels
        // alike, so those arrays have to be filled in the order of UpgradeStat.
        const std::size_t i = At(stat);
        const float scale = RowOf(stat).garageBarMaximum;
        const float upgraded = data->Upgraded(stat);
        // Both bars share one scale, so the stretch between their ends is what the upgrades added:
        // a base of 150 and an upgraded 180 on a scale of 250 end at 0.6 and 0.72.
        SetRightAnchor(bars[i], data->BaseValue(stat) / scale);
        SetRightAnchor(upgradeBars[i], upgraded / scale);
        if (barValues[i] != nullptr) {
            barValues[i]->text = StatText(stat, upgraded);
        }
        const int level = data->UpgradeLevel(stat);
        const int maximum = data->MaxUpgrades(stat);
        if (upgradePercents[i] != nullptr) {
            upgradePercents[i]->text = std::to_string(level) + "/" + std::to_string(maximum);
        }
        if (engine::Text* label = upgradeCoinLabels[i]) {
            // UpgradePrice is asked for just while a level is left to buy; at the maximum the
            // label says so in grey instead.
            if (level < maximum) {
                label->text =
                    std::string(CoinSign) + Utilities::FormatThousands(data->UpgradePrice(stat));
                label->color = GameColors::coinColor;
            } else {
                label->text = engine::Localization::Get("done");
                label->color = GameColors::grayColor;
            }
        }
    }
    // The nitro texts are filled in above even for a bike without nitro; hiding the rows is what
    // keeps them off the screen.
    Show(upgradeNitroGo, data->HasNitro());
    Show(propertiesNitroGo, data->HasNitro());
    if (carPrValue != nullptr) {
        carPrValue->text = std::to_string(data->CurrentPr()) + "/" + std::to_string(data->MaxPr());
    }
}

void GarageController::ButtonUpgradeClicked(std::string_view upgradeType) {
    CloudServicesManager::LogButton("garage_upgrade");
    CarData* shown = ShownData();
    if (shown == nullptr || !shown->IsPurchased()) {
        return;
    }
    CarData& data = *shown;
    const UpgradeStat stat = StatOf(upgradeType);
    // Refuses a finished stat before its price is asked for.
    if (data.UpgradeLevel(stat) >= data.MaxUpgrades(stat)) {
        return;
    }
    // Read once, before the level rises, so the sum compared with the coins and the sum taken are
    // the same.
    const int price = data.UpgradePrice(stat);
    // The upgrade hint walks on with the presses: Display points at the upgrades button, OpenTab
    // at the top speed price, a press on top speed at the acceleration price, and a press on
    // acceleration at the next button, which also ends the series by clearing the flag.
    if (DataController::ShouldDisplayTrainerForUpgrade()) {
        if (stat == UpgradeStat::MaxSpeed) {
            engine::GameObject* label =
                upgradeCoinLabels[At(UpgradeStat::Acceleration)] != nullptr
                    ? &upgradeCoinLabels[At(UpgradeStat::Acceleration)]->gameObject()
                    : nullptr;
            TrainerController::Display(TrainingTypes::FirstUpgrade,
                                       label != nullptr ? label->Parent() : nullptr,
                                       UpgradePriceHintRadius, true, 0.0f);
        } else if (stat == UpgradeStat::Acceleration) {
            engine::GameObject* target = nextButtonGo != nullptr && nextButtonGo->ChildCount() > 0
                                             ? ImageOf(&nextButtonGo->Child(0))
                                             : nextButtonGo;
            TrainerController::Display(TrainingTypes::FirstUpgrade, target, UpgradePriceHintRadius,
                                       true, 0.0f);
            DataController::SetShouldDisplayTrainerForUpgrade(false);
        }
    }
    if (DataController::Coins() < price) {
        NotEnoughCoins("notenoughcoinsforupgrade");
        return;
    }
    DataController::AddCoins(-price);
    data.IncreaseUpgradeLevel(stat);
    // Both refreshes read the level from the bike's data, so they have to follow the increase.
    RefreshStats();
    RefreshOnlineRecord();
    PlaySound(AudioType::UI_PURCHASE);
}

// Publishes the shown bike, its saved fittings and its upgraded stats as the record for online
// play. It takes the saved choices rather than a preview, so an item on trial does not reach the
// record.
void GarageController::RefreshOnlineRecord() {
    const CarData* data = ShownData();
    // Before EnsureStarted has run, the index may not yet stand for the saved bike, so a
    // carChanged that comes early is passed over.
    if (data == nullptr || !_started) {
        return;
    }
    MultiplayerConnection::CarData = MultiPlayerCarData(
        data->model, data->CurrentPr(), data->LastSelectedColor().index,
        data->LastSelectedDecal().index, data->LastSelectedTire().index, data->UpgradedMaxSpeed(),
        data->UpgradedBraking(), data->UpgradedHandling(), data->UpgradedAcceleration(),
        data->UpgradedNitro());
    // Raised after the record is replaced, so a listener that reads it finds the new values.
    motorbikeDressed.Raise();
}

// [Section] Tabs

GarageTab* GarageController::TabOf(engine::GameObject* go) {
    for (GarageTab* tab : {&colorsTab, &decalsTab, &upgradesTab, &tiresTab}) {
        // The null test matters: without it a null argument would match a tab whose button or
        // container is not set.
        if (go != nullptr && (tab->button == go || tab->container == go)) {
            return tab;
        }
    }
    return nullptr;
}

bool GarageController::IsTabOpen(GarageTabType type) const {
    for (const GarageTab* tab : {&colorsTab, &decalsTab, &upgradesTab, &tiresTab}) {
        if (tab->type == type) {
            // Asks for visibility through the parents, so a tab left active inside a hidden garage
            // does not count as open.
            return Shown(tab->container);
        }
    }
    return false;
}

void GarageController::TabClicked(engine::GameObject* go) {
    GarageTab* tab = TabOf(go);
    if (tab == nullptr || !IsShownOwned()) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    CloudServicesManager::LogButton("garage_tab_" + std::string(ToString(tab->type)));
    // A second press on an open tab closes it and leaves none open.
    if (tab->container != nullptr && tab->container->ActiveSelf()) {
        CloseTab(*tab);
        return;
    }
    // Closing comes first because CloseTab puts the stats panel back at rest, and OpenTab then
    // moves or hides it for the new tab.
    CloseAllTabs();
    OpenTab(*tab);
}

// Lays out the stats panel in one of two ways: the upgrades tab keeps it in view at another place,
// and an item tab hides it. Either way ClosePurchaseBar runs, so a preview left from before is
// undone.
void GarageController::OpenTab(GarageTab& tab) {
    auto* properties =
        carProperties != nullptr ? carProperties->GetComponent<engine::RectTransform>() : nullptr;
    if (tab.type == GarageTabType::Upgrades) {
        Show(carProperties, true);
        ClosePurchaseBar();
        if (carProperties != nullptr) {
            if (auto* group = carProperties->GetComponent<engine::CanvasGroup>()) {
                // The panel is there to be read while the upgrade rows are in use; switched off
                // like this it takes no presses and lets them through to what lies behind it.
                // CloseTab switches both back on.
                group->interactable = false;
                group->blocksRaycasts = false;
            }
        }
        if (properties != nullptr) {
            properties->anchoredPosition = PropertiesOverUpgrades;
        }
        if (DataController::ShouldDisplayTrainerForUpgrade()) {
            engine::Text* label = upgradeCoinLabels[At(UpgradeStat::MaxSpeed)];
            TrainerController::Display(TrainingTypes::FirstUpgrade,
                                       label != nullptr ? label->gameObject().Parent() : nullptr,
                                       UpgradeTabHintRadius, true, 0.0f);
        }
    } else {
        for (ItemList& list : _lists) {
            // Built at the first opening for this bike and kept for later ones, until ShowCarModel
            // empties the lists.
            if (list.tab == &tab && list.entries.empty()) {
                BuildList(list);
            }
        }
        ClosePurchaseBar();
        Show(carProperties, false);
        engine::ScrollRect* view = tab.type == GarageTabType::Color   ? colorDragScrollView
                                   : tab.type == GarageTabType::Decal ? decalDragScrollView
                                                                      : tireDragScrollView;
        if (view != nullptr && view->content != nullptr) {
            // Scrolls the list back to its start, so it does not open where it was last left.
            view->content->anchoredPosition.x = ListContentStartX;
        }
    }
    Show(tab.container, true);
    Show(tab.highlight, true);
    if (tab.icon != nullptr) {
        tab.icon->color = selectedTabColor;
    }
}

void GarageController::CloseTab(GarageTab& tab) {
    // Stops here for a tab that is already closed. CloseAllTabs relies on this, since the lines
    // below would otherwise close the purchase bar and reset the panel even with no tab open.
    if (tab.container == nullptr || !tab.container->ActiveSelf()) {
        return;
    }
    Show(tab.container, false);
    Show(tab.highlight, false);
    if (tab.icon != nullptr) {
        tab.icon->color = normalTabColor;
    }
    // Undoes both layouts of OpenTab: shows the panel an item tab hid, and makes it pressable and
    // returns it to its place after the upgrades tab.
    Show(carProperties, true);
    if (carProperties != nullptr) {
        if (auto* group = carProperties->GetComponent<engine::CanvasGroup>()) {
            group->interactable = true;
            group->blocksRaycasts = true;
        }
        if (auto* rect = carProperties->GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition = PropertiesAtRest;
        }
    }
    ClosePurchaseBar();
}

void GarageController::CloseAllTabs() {
    for (GarageTab* tab : {&colorsTab, &decalsTab, &upgradesTab, &tiresTab}) {
        CloseTab(*tab);
    }
}

// [Section] Item lists

GarageController::ItemList& GarageController::ListOf(std::string_view type) {
    // A type that is neither paint nor decal gets the tire list, so a fourth kind of item would
    // need its own test here.
    if (type == CarColor::TypeName) {
        return _lists[ColorList];
    }
    if (type == CarDecal::TypeName) {
        return _lists[DecalList];
    }
    return _lists[TireList];
}

// The upgrades tab has no item list of its own and falls to the default, which gives the tire
// buttons.
const std::vector<engine::GameObject*>& GarageController::ItemButtons(GarageTabType type) const {
    switch (type) {
        case GarageTabType::Color:
            return _lists[ColorList].buttons;
        case GarageTabType::Decal:
            return _lists[DecalList].buttons;
        default:
            return _lists[TireList].buttons;
    }
}

void GarageController::ClearLists() {
    for (ItemList& list : _lists) {
        for (engine::GameObject* button : list.buttons) {
            // Hidden at once because ShowCarModel may fill the same holder again within the frame,
            // and old and new buttons would stand side by side until the destruction.
            button->SetActive(false);
            engine::Destroy(*button);
        }
        list.entries.clear();
        list.buttons.clear();
    }
}

// Adds one button for each item the shown bike offers. It appends without clearing, so the list
// has to be empty beforehand: ShowCarModel calls ClearLists and OpenTab tests for no entries.
void GarageController::BuildList(ItemList& list) {
    CarData* shown = ShownData();
    engine::ScrollRect* view = list.tab == &colorsTab   ? colorDragScrollView
                               : list.tab == &decalsTab ? decalDragScrollView
                                                        : tireDragScrollView;
    // The list's scroll content holds the buttons; without a scroll view, the tab panel's
    // first child.
    engine::GameObject* holderObject = view != nullptr && view->content != nullptr
                                           ? &view->content->gameObject()
                                       : list.tab != nullptr && list.tab->container != nullptr &&
                                               list.tab->container->ChildCount() > 0
                                           ? &list.tab->container->Child(0)
                                           : nullptr;
    if (shown == nullptr || holderObject == nullptr) {
        return;
    }
    CarData& data = *shown;
    engine::GameObject& holder = *holderObject;
    const auto add = [&](GarageItem& item, int index, const std::string& templatePath,
                         const GarageItem* fallback, auto onClick) {
        // The index is set to the item's place in the bike's list, since MoveMarker, the mark
        // below and ItemClicked compare items by index.
        item.index = index;
        engine::GameObject* button = Utilities::AddChild(&holder, templatePath);
        if (button == nullptr) {
            return;
        }
        button->transform().SetLocalRotation(engine::IdentityRotation());
        if (auto* press = button->GetComponent<engine::Button>()) {
            (void)press->onClick.Add(onClick);
        }
        // A free item counts as owned without a purchase on record; ItemClicked applies the same
        // rule.
        const bool owned = item.IsFree() || DataController::IsGarageItemPurchased(data.model, item);
        engine::GameObject* image = Child(button, "image");
        if (auto* rect =
                image != nullptr ? image->GetComponent<engine::RectTransform>() : nullptr) {
            rect->sizeDelta = owned ? OwnedItemImageSize : ForSaleItemImageSize;
        }
        if (auto* price = Child(button, "price")) {
            if (auto* label = price->GetComponent<engine::Text>()) {
                label->text = owned
                                  ? std::string()
                                  : Utilities::FormatThousands(item.price) + std::string(CoinSign);
            }
        }
        Show(Child(button, "purchase"), !owned);
        // Marks the owned choice. ItemClicked moves the mark through Apply when another item is
        // put on.
        Show(Child(button, "selected"), fallback != nullptr && fallback->index == item.index);
        // The entry holds the item's address and the button's press handler holds a reference to
        // it, so the bike's item lists must not be resized while these buttons exist.
        list.entries.push_back({&item, button});
        list.buttons.push_back(button);
    };
    if (list.tab == &colorsTab) {
        for (std::size_t i = 0; i < data.availableColors.size(); ++i) {
            CarColor& color = data.availableColors[i];
            add(color, static_cast<int>(i), carColorTemplate, _lastSelectedUsableColor,
                [this, &color] { ButtonColorClicked(color); });
            if (auto* image = Child(list.buttons.back(), "image")) {
                if (auto* picture = image->GetComponent<engine::Image>()) {
                    picture->color = color.mainColor;
                }
            }
        }
    } else if (list.tab == &decalsTab) {
        for (std::size_t i = 0; i < data.availableDecals.size(); ++i) {
            CarDecal& decal = data.availableDecals[i];
            add(decal, static_cast<int>(i), carDecalTemplate, _lastSelectedUsableDecal,
                [this, &decal] { ButtonDecalClicked(decal); });
            if (auto* picture = Child(list.buttons.back(), "image/decal")) {
                if (auto* image = picture->GetComponent<engine::Image>()) {
                    // A decal entry without a picture, or with a sprite that Sprites does not
                    // hold, leaves null here, and the image is then switched off rather than left
                    // on with nothing set.
                    image->sprite = decal.HasDecal() && engine::Sprites::Contains(decal.sprite)
                                        ? engine::Sprites::Get(decal.sprite)
                                        : nullptr;
                    image->SetEnabled(image->sprite != nullptr);
                }
            }
        }
    } else {
        for (std::size_t i = 0; i < data.availableTires.size(); ++i) {
            CarTire& tire = data.availableTires[i];
            add(tire, static_cast<int>(i), carTireTemplate, _lastSelectedUsableTires,
                [this, &tire] { ButtonTireClicked(tire); });
            if (auto* image = Child(list.buttons.back(), "image")) {
                if (auto* picture = image->GetComponent<engine::Image>()) {
                    picture->color = tire.mainColor;
                }
            }
        }
    }
}

// The three click handlers differ in the saved choice they pass and the sound they play;
// ItemClicked does the rest.
void GarageController::ButtonColorClicked(const CarColor& color) {
    const CarData* data = ShownData();
    if (data != nullptr) {
        ItemClicked(color, data->LastSelectedColor(), AudioType::UI_SPRAY);
    }
}

void GarageController::ButtonDecalClicked(const CarDecal& decal) {
    const CarData* data = ShownData();
    if (data != nullptr) {
        ItemClicked(decal, data->LastSelectedDecal(), AudioType::UI_STICKER);
    }
}

void GarageController::ButtonTireClicked(const CarTire& tire) {
    const CarData* data = ShownData();
    if (data != nullptr) {
        ItemClicked(tire, data->LastSelectedTire(), AudioType::UI_WRENCH);
    }
}

// Puts the pressed item on the bike. One that is free or already bought becomes the saved choice
// at once; one for sale is a preview until it is bought, cancelled or replaced.
void GarageController::ItemClicked(const GarageItem& item, const GarageItem& savedChoice,
                                   AudioType sound) {
    const CarData* data = ShownData();
    // Skips the item already on trial, and the saved choice while nothing is on trial. During a
    // preview the saved choice does go through, which is how a press on it takes the preview off
    // again.
    if (data == nullptr || &item == _currentGarageItem ||
        (_currentGarageItem == nullptr && item.index == savedChoice.index)) {
        return;
    }
    PlaySound(sound);
    if (item.IsFree() || DataController::IsGarageItemPurchased(data->model, item)) {
        // Choose goes first, so that ClosePurchaseBar, which restores the fallback of the
        // previewed type, finds the new choice there.
        Choose(item);
        ClosePurchaseBar();
        RefreshOnlineRecord();
    } else {
        OpenPurchaseBarForItem(item);
    }
    // Needed in both cases: ClosePurchaseBar and OpenPurchaseBarForItem dress the bike just when
    // there is a preview to undo.
    Apply(item);
}

// Records the item as the bike's choice, both in its data and as the fallback a later preview
// returns to. The look does not change here; that is Apply's part. A bike has to be shown, as
// ShownData is used without a test.
void GarageController::Choose(const GarageItem& item) {
    CarData& car = *ShownData();
    if (const auto* color = dynamic_cast<const CarColor*>(&item)) {
        _lastSelectedUsableColor = color;
        car.SetLastSelectedColor(*color);
    } else if (const auto* decal = dynamic_cast<const CarDecal*>(&item)) {
        _lastSelectedUsableDecal = decal;
        car.SetLastSelectedDecal(*decal);
    } else if (const auto* tire = dynamic_cast<const CarTire*>(&item)) {
        _lastSelectedUsableTires = tire;
        car.SetLastSelectedTire(*tire);
    }
}

// Changes the look and the list mark and saves nothing, which is what lets an item be tried before
// it is bought.
void GarageController::Apply(const GarageItem& item) {
    if (const auto* color = dynamic_cast<const CarColor*>(&item)) {
        SetColor(*color);
    } else if (const auto* decal = dynamic_cast<const CarDecal*>(&item)) {
        SetDecal(*decal);
    } else if (const auto* tire = dynamic_cast<const CarTire*>(&item)) {
        SetTires(*tire);
    }
}

// Writes the mark on each entry in the item's list, switching the old one off and the new one on
// in a single pass. A list not yet built has no entries, so nothing happens.
void GarageController::MoveMarker(const GarageItem& applied) {
    for (const ItemButton& entry : ListOf(applied.Type()).entries) {
        Show(Child(entry.button, "selected"), entry.item->index == applied.index);
    }
}

void GarageController::SetColor(const CarColor& color) {
    if (currentCar != nullptr) {
        currentCar->SetColor(color);
    }
    // The mark moves even when there is no model to paint, so the list still agrees with the
    // choice.
    MoveMarker(color);
}

void GarageController::SetDecal(const CarDecal& decal) {
    if (currentCar != nullptr) {
        currentCar->SetDecal(decal);
    }
    MoveMarker(decal);
}

void GarageController::SetTires(const CarTire& tire) {
    if (currentCar != nullptr) {
        currentCar->SetTires(tire);
    }
    MoveMarker(tire);
}

// [Section] Display and hide

bool GarageController::IsShown() const {
    return Shown(containerGo);
}

void GarageController::Display() {
    // The menu may open the garage in the frame the scene starts, before this object's Start.
    EnsureStarted();
    MenuController::MenuState = MenuState::Carselect;
    Show(containerGo, true);
    Show(sceneGO, true);
    Show(nextCarGo, true);
    Show(previousCarGo, true);
    const CarData* data = ShownData();
    const bool owned = IsShownOwned();
    // Hide closes the purchase bar, so a bike for sale needs it opened again each time the garage
    // comes back.
    if (!owned) {
        OpenPurchaseBarForCar();
    }
    // The two hints exclude each other, and buying comes first. The upgrade hint shows at once,
    // while the top speed of the shown bike has not been raised; the buying hint waits in BuyHint.
    if (DataController::ShouldDisplayTrainerForFirstMotoBuy() && !owned) {
        StartRoutine(BuyHint());
    } else if (DataController::ShouldDisplayTrainerForUpgrade() && data != nullptr &&
               data->MaxSpeedUpgradeLevel() == 0) {
        TrainerController::Display(TrainingTypes::FirstUpgrade, upgradesButtonGo,
                                   UpgradeButtonHintRadius, true, 0.0f);
    }
}

void GarageController::Hide() {
    Show(containerGo, false);
    Show(sceneGO, false);
    // Works although the parents are hidden by now, because CloseTab tests the container's own
    // active flag and not its visibility.
    CloseAllTabs();
    // CloseAllTabs does nothing when no tab is open, so the bar of a bike for sale is closed here.
    ClosePurchaseBar();
    Show(nextCarGo, false);
    Show(previousCarGo, false);
}

void GarageController::ButtonNextClicked() {
    PlaySound(AudioType::UI_CLICK);
    if (MenuController* menu = MenuController::Instance()) {
        menu->OpenScreen(MenuState::GangsMenu);
    }
}

// [Section] Reset

void GarageController::ResetState() {
    // These are shared by the class and outlast a single garage object, so a drag flag, an
    // instance or listeners from before would otherwise carry over.
    _instance.Reset();
    IsScrollerDragging = false;
    motorbikeDressed.Clear();
}

LANESPLIT_REGISTER_RESET(GarageController, &GarageController::ResetState);

}  // namespace game
