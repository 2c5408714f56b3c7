// Opening and closing a drop-down's list over the canvas.
#include "game/menus/DropDownList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Runs a drop-down's list. Attach hides list and catcher and wires tap and back key to one dismiss
// callback; Open records where both sit under the box, moves them to the canvas and shows them;
// Close hides them and uses those records to put them back. The last height set is kept across
// these moves. The free functions size and stack items for contents that have no layout
// controller.
void DropDownCatcher::OnPointerClick(engine::PointerEventData& /*data*/) {
    if (clicked) {
        clicked();
    }
}

// True tells the caller the back key was used up here; without a callback it is left for others.
bool DropDownLayer::OnCancel() {
    if (!cancelled) {
        return false;
    }
    cancelled();
    return true;
}

void DropDownContents::LateUpdate() {
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const glm::vec2 size = rect->Size();
    if (size != _lastSize) {
        // Stored before the callback runs, so a size change made by the callback itself is noticed
        // at the next update. The starting value of -1 makes the first update report as well.
        _lastSize = size;
        if (sizeChanged) {
            sizeChanged();
        }
    }
}

// A rectangle's height is its anchors' share of the parent plus sizeDelta. For a height of 40 in a
// parent of 200, anchors from 0 to 1 need a sizeDelta of -160, while anchors at one point need 40.
void SetHeight(engine::RectTransform& rect, float heightUnits) {
    rect.sizeDelta.y = heightUnits - rect.ParentSize().y * (rect.anchorMax.y - rect.anchorMin.y);
}

float ItemHeight(const engine::GameObject* itemTemplate) {
    // Canvas units, when the template gives no height of its own.
    constexpr float DefaultItemHeight = 40.0f;
    const auto* rect =
        itemTemplate != nullptr ? itemTemplate->GetComponent<engine::RectTransform>() : nullptr;
    return rect != nullptr && rect->Size().y > 0.0f ? rect->Size().y : DefaultItemHeight;
}

bool HasLayoutController(const engine::GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (dynamic_cast<engine::LayoutController*>(&object.ComponentAt(i)) != nullptr) {
            return true;
        }
    }
    return false;
}

// Anchors and pivot go to the top edge, so offsets count downward: with a height of 40, index 2
// lies at -80. The height is set last because SetHeight reads the anchors.
void StackItem(engine::RectTransform& item, std::size_t index, float itemHeight) {
    item.anchorMin.y = 1.0f;
    item.anchorMax.y = 1.0f;
    item.pivot.y = 1.0f;
    item.anchoredPosition.y = -static_cast<float>(index) * itemHeight;
    SetHeight(item, itemHeight);
}

void FitContents(engine::RectTransform& contents, std::size_t count, float itemHeight) {
    SetHeight(contents, static_cast<float>(count) * itemHeight);
}

// May be called again for the same objects: components already there are reused and only their
// callbacks replaced. Either object may be null.
void DropDownList::Attach(engine::GameObject* list, engine::GameObject* catcher,
                          std::function<void()> dismissed) {
    _list = list;
    _catcher = catcher;
    if (list != nullptr) {
        // Hidden first, so the layer does not open while it is added.
        list->SetActive(false);
        auto* layer = list->GetComponent<DropDownLayer>();
        if (layer == nullptr) {
            layer = &list->AddComponent<DropDownLayer>();
        }
        layer->cancelled = dismissed;
    }
    if (catcher != nullptr) {
        catcher->SetActive(false);
        auto* catching = catcher->GetComponent<DropDownCatcher>();
        if (catching == nullptr) {
            catching = &catcher->AddComponent<DropDownCatcher>();
        }
        catching->clicked = std::move(dismissed);
    }
}

DropDownList::Home DropDownList::Remember(engine::GameObject& object) {
    Home home;
    home.parent = object.Parent();
    home.siblingIndex = object.SiblingIndex();
    if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
        home.anchorMin = rect->anchorMin;
        home.anchorMax = rect->anchorMax;
        home.anchoredPosition = rect->anchoredPosition;
        home.sizeDelta = rect->sizeDelta;
        home.pivot = rect->pivot;
    }
    return home;
}

// The parent comes first, since the sibling index counts among that parent's children, and the
// rectangle's values are relative to it. If the parent is gone, the object stays where it is.
void DropDownList::Restore(engine::GameObject& object, const Home& home) {
    engine::GameObject* parent = home.parent.Get();
    if (parent == nullptr) {
        return;
    }
    if (object.Parent() != parent) {
        object.SetParent(parent, false);
    }
    object.SetSiblingIndex(home.siblingIndex);
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        rect->anchorMin = home.anchorMin;
        rect->anchorMax = home.anchorMax;
        rect->anchoredPosition = home.anchoredPosition;
        rect->sizeDelta = home.sizeDelta;
        rect->pivot = home.pivot;
    }
}

void DropDownList::Open(engine::GameObject& box, engine::GameObject* focus) {
    engine::GameObject* list = _list.Get();
    auto* canvas = box.GetComponentInParent<engine::Canvas>();
    // Opening twice must stop here, or Remember would record the canvas as the home and Close
    // could not return the list to its box.
    if (list == nullptr || canvas == nullptr || _open) {
        return;
    }
    _box = &box;
    if (auto* layer = list->GetComponent<DropDownLayer>()) {
        const engine::FocusLayer* top = engine::FocusLayer::Top();
        // One above the current top layer, so 4 over a 3, and 0 when there is none. Set while the
        // list is still hidden, so that it counts from the moment the layer opens.
        layer->priority = top != nullptr ? top->priority + 1 : 0;
        layer->defaultSelection = focus;
    }
    engine::GameObject& canvasObject = canvas->gameObject();
    auto* canvasRect = canvasObject.GetComponent<engine::RectTransform>();
    auto* listRect = list->GetComponent<engine::RectTransform>();
    if (engine::GameObject* catcher = _catcher.Get()) {
        _catcherHome = Remember(*catcher);
        catcher->SetParent(&canvasObject, false);
        if (auto* rect = catcher->GetComponent<engine::RectTransform>()) {
            rect->anchorMin = {0.0f, 0.0f};
            rect->anchorMax = {1.0f, 1.0f};
            rect->SetOffsets({0.0f, 0.0f}, {1.0f, 1.0f});
        }
        catcher->SetActive(true);
    }
    // Recorded before the move and the new anchors below overwrite these values.
    _listHome = Remember(*list);
    if (listRect != nullptr && canvasRect != nullptr) {
        // The list keeps its pivot's place and its size; on the canvas it hangs from one point.
        const glm::vec2 pivotOnCanvas = listRect->LocalToCanvasPoint({0.0f, 0.0f});
        // Read while the list still has its old parent and anchors, on which the size can depend.
        const glm::vec2 size = listRect->Size();
        list->SetParent(&canvasObject, false);
        listRect->anchorMin = {0.0f, 0.0f};
        listRect->anchorMax = {0.0f, 0.0f};
        // With both anchors at one point the parent adds nothing, so sizeDelta is the full size.
        listRect->sizeDelta = size;
        listRect->anchoredPosition = {0.0f, 0.0f};
        listRect->SetLocalPosition(canvasRect->CanvasToLocalPoint(pivotOnCanvas));
    } else {
        list->SetParent(&canvasObject, false);
    }
    _open = true;
    // A negative height means none was ever set, and the list keeps its own size.
    if (_listHeight >= 0.0f) {
        SetListHeight(_listHeight);
    }
    list->SetActive(true);
}

// Also works on a list that is not open: both objects are hidden, but nothing is moved. The focus
// is read before hiding, because hiding the list may change it.
void DropDownList::Close() {
    engine::GameObject* list = _list.Get();
    engine::GameObject* catcher = _catcher.Get();
    engine::EventSystem* events = engine::EventSystem::Current();
    const engine::GameObject* focused = events != nullptr ? events->Selected() : nullptr;
    const bool focusInList =
        list != nullptr && focused != nullptr && (focused == list || focused->IsChildOf(*list));
    if (list != nullptr) {
        list->SetActive(false);
    }
    const engine::GameObject* now = events != nullptr ? events->Selected() : nullptr;
    // If hiding the list already moved the focus to something active, that choice stands.
    // focusInList also guarantees that events is not null here.
    if (focusInList && (now == nullptr || !now->ActiveInHierarchy())) {
        // Closed by a pick or the back key: the keys carry on from the box (also on a screen
        // that is not a focus layer of its own).
        engine::GameObject* box = _box.Get();
        events->SetSelected(box != nullptr && box->ActiveInHierarchy() ? box : nullptr);
    }
    if (catcher != nullptr) {
        catcher->SetActive(false);
    }
    // Without an Open the home records do not describe a current place, so they must not be
    // restored.
    if (!_open) {
        return;
    }
    _open = false;
    if (catcher != nullptr) {
        Restore(*catcher, _catcherHome);
    }
    if (list != nullptr) {
        Restore(*list, _listHome);
        // Restore brought back the sizeDelta from before opening. If the list was refitted from
        // 300 to 120 while open, this keeps the 120.
        if (_listHeight >= 0.0f) {
            SetListHeight(_listHeight);
        }
    }
}

void DropDownList::FitToContents(const engine::GameObject* contents, float maxHeight) {
    if (contents == nullptr) {
        return;
    }
    if (const auto* rect = contents->GetComponent<engine::RectTransform>()) {
        // With a limit of 300, contents of 520 give 300 and contents of 120 give 120.
        SetListHeight(std::min(rect->Size().y, maxHeight));
    }
}

void DropDownList::SetListHeight(float heightUnits) {
    // Kept even when there is no list to size now, because Open and Close apply it again after
    // changing parent and anchors.
    _listHeight = heightUnits;
    if (engine::GameObject* list = _list.Get()) {
        if (auto* rect = list->GetComponent<engine::RectTransform>()) {
            SetHeight(*rect, heightUnits);
        }
    }
}

void DropDownList::DestroyIfAway() {
    if (!_open) {
        return;
    }
    _open = false;
    // Each is tested on its own, since either may already be gone.
    for (engine::GameObject* away : {_list.Get(), _catcher.Get()}) {
        if (away != nullptr) {
            engine::Destroy(*away);
        }
    }
}

}  // namespace game
