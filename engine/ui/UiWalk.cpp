// The shared interface walk.
#include "engine/ui/UiWalk.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Carries placement, clipping, opacity and interactivity down the interface trees and hands
// graphics to a visitor. WalkInterface goes through the canvases, WalkCanvas starts each with a
// default node, and Visit recurses, deriving each element's node from its parent's. What an
// element carries (group, mask, layout, canvas, graphics) comes from RectTransform::Parts, which
// searches by type only when the component list has changed. IsInteractableInHierarchy reads the
// same cache, but climbs from an element to its root.
UiRect Intersect(const UiRect& a, const UiRect& b) {
    const glm::vec2 low = glm::max(a.Min(), b.Min());
    // Keeps high from falling below low, so rectangles that do not meet give zero size, not a
    // negative one: spans 0 to 10 and 20 to 30 give low 20, high 20, width 0.
    const glm::vec2 high = glm::max(low, glm::min(a.Max(), b.Max()));
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Sorts the components in one pass. Of several groups, masks, layouts or canvases the last one
// wins, while graphics keep component order and those after the fourth are left out.
void FindParts(const GameObject& object, UiParts& parts) {
    parts = UiParts{};
    parts.count = object.ComponentCount();
    // With more components than `seen` can hold, the result is never taken as fresh, so Parts
    // searches again on each call.
    parts.cacheable = parts.count <= UiParts::MaxComponents;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (parts.cacheable) {
            parts.seen[i] = &component;
        }
        if (auto* group = dynamic_cast<CanvasGroup*>(&component)) {
            parts.group = group;
        } else if (auto* mask = dynamic_cast<RectMask*>(&component)) {
            parts.mask = mask;
        } else if (auto* layout = dynamic_cast<LayoutController*>(&component)) {
            parts.layout = layout;
        } else if (auto* canvas = dynamic_cast<Canvas*>(&component)) {
            parts.canvas = canvas;
        } else if (auto* graphic = dynamic_cast<Graphic*>(&component);
                   graphic != nullptr && parts.graphicCount < 4) {
            parts.graphics[parts.graphicCount++] = graphic;
        }
    }
}

}  // namespace

// Compares the remembered component pointers with the present ones, in order, so adding, removing
// or reordering components triggers a new search. The reference is to the member itself, whose
// contents a later call may rewrite.
const UiParts& RectTransform::Parts() const {
    const GameObject& object = gameObject();
    bool fresh = _parts.cacheable && _parts.count == object.ComponentCount();
    for (std::size_t i = 0; fresh && i < _parts.count; ++i) {
        fresh = _parts.seen[i] == &object.ComponentAt(i);
    }
    if (!fresh) {
        FindParts(object, _parts);
    }
    return _parts;
}

namespace {

void Visit(GameObject& object, RectTransform* rect, const UiNode& parent, glm::vec2 parentPivot,
           UiVisitor& visitor, bool isRoot) {
    // The whole hierarchy is asked, not just the object's own flag, because a nested canvas starts
    // here without its ancestors having been visited.
    if (rect == nullptr || !object.ActiveInHierarchy()) {
        return;
    }
    // A copy, so what this element changes reaches its descendants but not its siblings.
    UiNode node = parent;
    node.rect = rect;
    if (isRoot && rect->ParentRect() == nullptr) {
        node.toCanvas = rect->PlacementIn(Canvas::CanvasSize(), glm::vec2(0.0f));
        // The anchors' share of the canvas plus a fixed amount: anchors 0 to 1 on a width of 800
        // with a sizeDelta of -20 give 780.
        node.size = Canvas::CanvasSize() * (rect->anchorMax - rect->anchorMin) + rect->sizeDelta;
    } else if (isRoot) {
        // A nested canvas drawn on its own turn: place it through its parents.
        node.toCanvas = rect->LocalToCanvas();
        node.size = rect->Size();
    } else {
        node.toCanvas = parent.toCanvas * rect->PlacementIn(parent.size, parentPivot);
        node.size = parent.size * (rect->anchorMax - rect->anchorMin) + rect->sizeDelta;
    }
    const UiParts& parts = rect->Parts();
    if (parts.group != nullptr) {
        node.alpha *= parts.group->alpha;
        node.interactable = node.interactable && parts.group->interactable;
        node.blocksRaycasts = node.blocksRaycasts && parts.group->blocksRaycasts;
    }
    if (parts.mask != nullptr) {
        // The rectangle is relative to the pivot: pivot 0.5 and size 100 by 40 start at -50, -20.
        // Its bounds in canvas units become the clip.
        const UiRect bounds = TransformedBounds(
            node.toCanvas,
            {-rect->pivot.x * node.size.x, -rect->pivot.y * node.size.y, node.size.x, node.size.y});
        // An inner mask can only narrow the outer one.
        node.clip = node.clipped ? Intersect(node.clip, bounds) : bounds;
        node.clipped = true;
    }
    if (parts.layout != nullptr) {
        // Must come before the children are visited, so that they are placed from their rects as
        // the layout left them.
        parts.layout->ApplyLayout(*rect);
        // A fitter may have resized this element.
        node.size =
            (isRoot ? Canvas::CanvasSize() : parent.size) * (rect->anchorMax - rect->anchorMin) +
            rect->sizeDelta;
    }
    Graphic* const* graphics = parts.graphics;
    const int graphicCount = parts.graphicCount;
    // Opacity is multiplied on the way down and blocking can only be switched off, so nothing
    // below could show or block either. An invisible element that still blocks touches is walked
    // on, for the ray-caster's sake.
    if (node.alpha <= 0.0f && !node.blocksRaycasts) {
        return;
    }
    // Own graphics go before the children, which therefore draw on top.
    for (int i = 0; i < graphicCount; ++i) {
        if (graphics[i]->enabled()) {
            visitor.VisitGraphic(*graphics[i], node);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        if (!child.ActiveSelf()) {
            continue;
        }
        auto* childRect = child.GetComponent<RectTransform>();
        // A child without a RectTransform is passed over with everything below it. So is one with
        // a Canvas, by its mere presence, or its tree would be walked twice.
        if (childRect != nullptr && childRect->Parts().canvas == nullptr) {
            Visit(child, childRect, node, rect->pivot, visitor, false);
        }
    }
}

}  // namespace

void WalkCanvas(Canvas& canvas, UiVisitor& visitor) {
    UiNode root;
    Visit(canvas.gameObject(), canvas.gameObject().GetComponent<RectTransform>(), root,
          glm::vec2(0.0f), visitor, true);
}

void WalkInterface(UiVisitor& visitor) {
    // A handler may enable a canvas during the walk; walk a stable copy of the small list.
    Canvas* canvases[32];
    const auto& all = Canvas::AllCanvases();
    // The copy holds 32 canvases; those further down the list are not walked.
    const std::size_t count = std::min<std::size_t>(all.size(), 32);
    std::copy_n(all.begin(), count, canvases);
    for (std::size_t i = 0; i < count; ++i) {
        WalkCanvas(*canvases[i], visitor);
    }
}

// The object's own group counts too, and a single non-interactable group on the way up is enough
// for false.
bool IsInteractableInHierarchy(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        // The walk's cached parts: no type search per control per frame.
        const auto* rect = o->GetComponent<RectTransform>();
        const CanvasGroup* group =
            rect != nullptr ? rect->Parts().group : o->GetComponent<CanvasGroup>();
        if (group != nullptr && !group->interactable) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
