// The drop-down list of texts.
#include "game/menus/SelectBox.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/GetChild.h"
#include "game/menus/Localize.h"

namespace game {
namespace {

// Shows a text as it is, so a language change no longer rewrites the label.
void ShowPlain(engine::Text& label, const std::string& text) {
    // An existing Localize gets an empty term first and the text is written after it, so the plain
    // text is what the label ends up with.
    if (auto* localize = label.gameObject().GetComponent<Localize>()) {
        localize->SetTerm({});
    }
    label.text = text;
}

}  // namespace

void SelectBoxOption::OnPointerClick(engine::PointerEventData& /*data*/) {
    OnSubmit();
}

void SelectBoxOption::OnSubmit() {
    // A press counts only while the item is active and its box still exists; the box then does all
    // the work of the choice.
    if (SelectBox* box = parentSelectBox.Get(); box != nullptr && IsActiveAndEnabled()) {
        box->optionSelected(*this);
    }
}

void SelectBox::Start() {
    Build();
}

void SelectBox::OnDisable() {
    close();
    Selectable::OnDisable();
}

void SelectBox::OnDestroy() {
    _list.DestroyIfAway();
}

std::string SelectBox::TermOf(std::string_view option) const {
    // With the prefix "controlmode", the option "gyro" gives the term "controlmode_gyro".
    return localizationPrefix + "_" + std::string(option);
}

void SelectBox::Build() {
    // Start, setValue and OnSubmit all call this, so whichever comes first builds the list. Later
    // calls return here, so options or makeItem set after that have no effect.
    if (_built) {
        return;
    }
    _built = true;
    const engine::GameObject& box = gameObject();
    _label = GetChild<engine::Text>(&box, "label");
    _contents = GetChild(&box, "list/contents");
    engine::GameObject* itemTemplate = GetChild(&box, "list/contents/item");
    const engine::Ref<SelectBox> self(this);
    // The callback holds a Ref rather than a bare pointer, so a call after the box is gone does
    // nothing.
    _list.Attach(GetChild(&box, "list"), GetChild(&box, "bg"), [self] {
        if (SelectBox* open = self.Get()) {
            open->close();
        }
    });
    if (itemTemplate != nullptr) {
        itemTemplate->SetActive(false);
    }
    // Without contents no items are made, so setValue finds no match and the label stays as it is.
    if (_contents == nullptr) {
        engine::Log::Warning("ui: select box {} has no list/contents; it shows no options",
                             box.Name());
        return;
    }
    // The loop below stops before its first item in this case, yet the rest of the set-up still
    // runs with an empty list.
    if (!makeItem && !options.empty()) {
        engine::Log::Error("ui: select box {} has no item maker; it shows no options", box.Name());
    }

    const float itemHeight = ItemHeight(itemTemplate);
    // A layout group on the contents places the items itself.
    const bool placeByHand = !HasLayoutController(*_contents);
    for (const std::string& option : options) {
        if (!makeItem) {
            break;
        }
        engine::GameObject& item = makeItem(*_contents);
        item.SetName("item " + option);
        item.SetActive(true);
        auto* entry = item.GetComponent<SelectBoxOption>();
        if (entry == nullptr) {
            entry = &item.AddComponent<SelectBoxOption>();
        }
        entry->parentSelectBox = self;
        entry->value = option;
        if (auto* text = item.GetComponentInChildren<engine::Text>(true)) {
            if (localizationPrefix.empty()) {
                ShowPlain(*text, option);
            } else {
                Localize::On(*text).SetTerm(TermOf(option));
            }
        }
        if (auto* rect = item.GetComponent<engine::RectTransform>();
            rect != nullptr && placeByHand) {
            // The item is not yet in _items, so the size is its own index: 0 for the first, 2 for
            // the third.
            StackItem(*rect, _items.size(), itemHeight);
        }
        // Among options with equal texts the first one wins. The starting choice is set directly,
        // without raising eventListener.
        if (currentOption == nullptr && option == value) {
            currentOption = entry;
        }
        _items.emplace_back(entry);
    }
    auto* contentsRect = _contents->GetComponent<engine::RectTransform>();
    if (contentsRect != nullptr && placeByHand) {
        FitContents(*contentsRect, _items.size(), itemHeight);
    }
    auto* reporter = _contents->GetComponent<SelectBoxContents>();
    if (reporter == nullptr) {
        reporter = &_contents->AddComponent<SelectBoxContents>();
    }
    reporter->sizeChanged = [self] {
        if (SelectBox* resized = self.Get()) {
            resized->resizeContents();
        }
    };
    // When no option matches the starting value, the label keeps the text it had.
    if (_label != nullptr && currentOption != nullptr) {
        if (localizationPrefix.empty()) {
            ShowPlain(*_label, currentOption->value);
        } else {
            Localize::On(*_label).SetTerm(TermOf(currentOption->value));
        }
    }
    resizeContents();
}

void SelectBox::setValue(std::string_view text) {
    Build();
    // Building first lets this work before Start. Items destroyed since the build are skipped, and
    // a match goes through optionSelected, so a new text raises the event and an open list closes.
    const auto found = std::find_if(_items.begin(), _items.end(), [&](const auto& item) {
        return item.Get() != nullptr && item->value == text;
    });
    if (found != _items.end()) {
        optionSelected(*found->Get());
    }
}

void SelectBox::optionSelected(SelectBoxOption& option) {
    // Closing comes before the comparison, so picking the option already chosen still closes the
    // list.
    if (_list.IsOpen()) {
        close();
    }
    // The texts are compared, not the items, so switching between two options with the same text
    // raises no event.
    if (currentOption != nullptr && currentOption->value == option.value) {
        return;
    }
    value = option.value;
    if (_label != nullptr) {
        if (localizationPrefix.empty()) {
            ShowPlain(*_label, value);
        } else {
            Localize::On(*_label).SetTerm(TermOf(value));
        }
    }
    // Current before the event, so a listener that reads or sets the box sees the new choice.
    currentOption = &option;
    eventListener.Raise(value);
}

void SelectBox::close() {
    _list.Close();
}

void SelectBox::resizeContents() {
    _list.FitToContents(_contents, maxHeight);
}

void SelectBox::OnPointerClick(engine::PointerEventData& /*data*/) {
    OnSubmit();
}

void SelectBox::OnSubmit() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // A press may arrive before Start, and the list needs its items before it opens.
    Build();
    if (_list.IsOpen()) {
        close();
        return;
    }
    // Without a chosen option, null is passed as the item to focus.
    _list.Open(gameObject(), currentOption != nullptr ? &currentOption->gameObject() : nullptr);
    resizeContents();
}

}  // namespace game
