// Reaching the named parts of a screen's template: a descendant by path of child names, or a
// named object and then a path under it, as the object itself or one of its interface parts.
//
//     GetChild(panel, "buttons/ok")                      the object
//     GetChild<engine::Text>(panel, "title")             its text
//     GetChild<engine::Image>(row, "lock", "icon")       "icon" under "lock" under row
//
// Every form takes and returns nullable pointers, so lookups chain; a missing object, a missing
// part or a null start all read as nullptr. Inactive objects are found too.
#pragma once

#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"

namespace game {

// The descendant at the '/'-separated path `childName` (each name a direct child), or with a
// component type T, that object's T (its RectTransform, Text, Image, RawImage ...).
template <typename T = engine::GameObject>
[[nodiscard]] T* GetChild(const engine::GameObject* object, std::string_view childName) {
    engine::GameObject* found = object != nullptr ? object->Find(childName) : nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        return found;
    } else {
        return found != nullptr ? found->GetComponent<T>() : nullptr;
    }
}

// `objName` under the object, then `childName` under that; an empty childName stops at objName.
template <typename T = engine::GameObject>
[[nodiscard]] T* GetChild(const engine::GameObject* object, std::string_view objName,
                          std::string_view childName) {
    engine::GameObject* named = GetChild(object, objName);
    if (named == nullptr || childName.empty()) {
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return named;
        } else {
            return named != nullptr ? named->GetComponent<T>() : nullptr;
        }
    }
    return GetChild<T>(named, childName);
}

}  // namespace game
