// The drop-down list of countries.
#include "game/menus/CountrySelectBox.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/menus/GetChild.h"
#include "game/menus/Localize.h"
#include "game/run/ApplicationController.h"

namespace game {
namespace {

// A flag without a picture is left out rather than drawn as a blank box.
void ShowFlag(engine::Image* image, engine::SpritePtr sprite) {
    if (image == nullptr) {
        return;
    }
    // Tested before the move below, after which sprite may no longer hold the picture.
    image->SetEnabled(sprite != nullptr);
    image->sprite = std::move(sprite);
}

}  // namespace

void CountrySelectBoxOption::OnPointerClick(engine::PointerEventData& /*data*/) {
    OnSubmit();
}

void CountrySelectBoxOption::OnSubmit() {
    if (CountrySelectBox* box = parentSelectBox.Get(); box != nullptr && IsActiveAndEnabled()) {
        box->optionSelected(*this);
    }
}

// The first enable builds the list, and a build that failed is tried again here; later enables
// only refresh the texts and the current option. Applying the kept code goes through
// optionSelected, so each enable with a matching code raises eventListener.
void CountrySelectBox::OnEnable() {
    Selectable::OnEnable();
    if (!_built) {
        Build();
    } else {
        Refresh();
    }
    // The code chosen before (or kept before the first build) shows again.
    if (!value.empty()) {
        // A copy, because setValue takes a view and value itself is overwritten along the way.
        setValue(std::string(value));
    }
}

// An open list hangs under the canvas, not the box, so disabling the box would not hide it.
// Closing brings it back first.
void CountrySelectBox::OnDisable() {
    close();
    Selectable::OnDisable();
}

void CountrySelectBox::OnDestroy() {
    _list.DestroyIfAway();
}

// Finds the parts, hides the template and makes one item per country. Everything before _built is
// set may run again after a failed try, so those steps only look up, hide or reattach and create
// no items.
void CountrySelectBox::Build() {
    const engine::GameObject& box = gameObject();
    _label = GetChild<engine::Text>(&box, "label");
    _flag = GetChild<engine::Image>(&box, "flag");
    if (_flag != nullptr) {
        ShowFlag(_flag, _flag->sprite);  // no country chosen yet: no blank box either
    }
    _contents = GetChild(&box, "list/mask/contents");
    engine::GameObject* itemTemplate = GetChild(&box, "list/mask/contents/item");
    // The callbacks hold this reference instead of a plain pointer and test it at each call, so
    // they do nothing once it no longer resolves to a box.
    const engine::Ref<CountrySelectBox> self(this);
    _list.Attach(GetChild(&box, "list"), GetChild(&box, "bg"), [self] {
        if (CountrySelectBox* open = self.Get()) {
            open->close();
        }
    });
    if (itemTemplate != nullptr) {
        itemTemplate->SetActive(false);
    }
    const ApplicationController* application = ApplicationController::Instance();
    if (_contents == nullptr || application == nullptr || !makeItem) {
        engine::Log::Warning(
            "ui: country box {} lacks {}; it shows no countries", box.Name(),
            _contents == nullptr
                ? "list/mask/contents"
                : (application == nullptr ? "the application's country list" : "an item maker"));
        return;  // tried again at the next enable
    }
    // From here on setValue searches the items instead of just keeping the code, and the next
    // enable refreshes them rather than adding a second set.
    _built = true;
    const float itemHeight = ItemHeight(itemTemplate);
    // A layout controller on the contents would place the items itself, so positions and heights
    // are set by hand only without one.
    const bool placeByHand = !HasLayoutController(*_contents);
    for (const CountryData& country : application->countries) {
        engine::GameObject& item = makeItem(*_contents);
        item.SetName("item " + country.code);
        // The template was hidden above, and an item made to look like it may start hidden too.
        item.SetActive(true);
        auto* entry = item.GetComponent<CountrySelectBoxOption>();
        if (entry == nullptr) {
            entry = &item.AddComponent<CountrySelectBoxOption>();
        }
        entry->parentSelectBox = self;
        entry->value = country.code;
        if (auto* text = item.GetComponentInChildren<engine::Text>(true)) {
            // The country code doubles as the localization term, which is why Refresh can update
            // the name without the country list.
            Localize::On(*text).SetTerm(country.code);
        }
        // Contains first: a missing flag picture is expected content, not a warning per country.
        ShowFlag(GetChild<engine::Image>(&item, "flag"), engine::Sprites::Contains(country.flag)
                                                             ? engine::Sprites::Get(country.flag)
                                                             : nullptr);
        if (auto* rect = item.GetComponent<engine::RectTransform>();
            rect != nullptr && placeByHand) {
            // The entry joins _items only further down, so the size is still this item's own
            // index: 0 for the first.
            StackItem(*rect, _items.size(), itemHeight);
        }
        _items.emplace_back(entry);
    }
    if (auto* contentsRect = _contents->GetComponent<engine::RectTransform>();
        contentsRect != nullptr && placeByHand) {
        FitContents(*contentsRect, _items.size(), itemHeight);
    }
    auto* reporter = _contents->GetComponent<CountrySelectBoxContents>();
    if (reporter == nullptr) {
        reporter = &_contents->AddComponent<CountrySelectBoxContents>();
    }
    reporter->sizeChanged = [self] {
        if (CountrySelectBox* resized = self.Get()) {
            resized->resizeContents();
        }
    };
    // Fits the list at once instead of waiting for the first size report.
    resizeContents();
}

// Looks the current option up again by code, so it is null when no live item matches; with
// duplicate codes the first one wins. No event is raised here.
void CountrySelectBox::Refresh() {
    currentOption = nullptr;
    for (const auto& item : _items) {
        if (CountrySelectBoxOption* entry = item.Get()) {
            if (auto* text = entry->gameObject().GetComponentInChildren<engine::Text>(true)) {
                Localize::On(*text).OnLocalize();
            }
            if (currentOption == nullptr && entry->value == value) {
                currentOption = entry;
            }
        }
    }
}

void CountrySelectBox::setValue(std::string_view code) {
    if (code.empty()) {
        return;
    }
    if (!_built) {
        value = code;
        return;
    }
    // A match is handled just like a tap, event included, even when that country is already
    // selected. Items that no longer exist are skipped.
    const auto found = std::find_if(_items.begin(), _items.end(), [&](const auto& item) {
        return item.Get() != nullptr && item->value == code;
    });
    if (found != _items.end()) {
        optionSelected(*found->Get());
    }
}

// Shared end of a tap, a submit and setValue. The list closes first, and the event comes last so
// that listeners see value, label, flag and currentOption already agreeing.
void CountrySelectBox::optionSelected(CountrySelectBoxOption& option) {
    if (_list.IsOpen()) {
        close();
    }
    value = option.value;
    if (_label != nullptr) {
        Localize::On(*_label).SetTerm(value);
    }
    if (_flag != nullptr) {
        // The item's picture is reused, so an item without one also hides the flag on the box.
        const auto* itemFlag = GetChild<engine::Image>(&option.gameObject(), "flag");
        ShowFlag(_flag, itemFlag != nullptr ? itemFlag->sprite : nullptr);
    }
    currentOption = &option;
    eventListener.Raise(value);
}

void CountrySelectBox::close() {
    _list.Close();
}

void CountrySelectBox::resizeContents() {
    _list.FitToContents(_contents, maxHeight);
}

void CountrySelectBox::OnPointerClick(engine::PointerEventData& /*data*/) {
    OnSubmit();
}

// A press toggles: it closes an open list and otherwise opens it with the current option focused,
// or with no option given when none is chosen.
void CountrySelectBox::OnSubmit() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    if (_list.IsOpen()) {
        close();
        return;
    }
    _list.Open(gameObject(), currentOption != nullptr ? &currentOption->gameObject() : nullptr);
    // Size changes are otherwise reported only from LateUpdate, so the list is fitted here to what
    // the contents measure now.
    resizeContents();
}

}  // namespace game
