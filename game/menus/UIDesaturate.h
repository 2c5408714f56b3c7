// Greys locked buttons out and back: an object's image draws with the shared grey material
// ("Materials/desaturated") or its own colours again, alone or for the named direct children
// of a root (the career map's, free ride's and online rooms' locked entries).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class UIDesaturate {
public:
    static constexpr std::string_view MaterialPath = "Materials/desaturated";

    // Objects without an image (or null) are left alone.
    static void Desaturate(engine::GameObject* obj);
    static void Saturate(engine::GameObject* obj);
    // Every direct child of root whose name is one of childNames.
    static void DesaturateChilds(engine::GameObject* root,
                                 std::initializer_list<std::string_view> childNames);
    static void DesaturateChilds(engine::GameObject* root,
                                 const std::vector<std::string>& childNames);
    static void SaturateChilds(engine::GameObject* root,
                               std::initializer_list<std::string_view> childNames);
    static void SaturateChilds(engine::GameObject* root,
                               const std::vector<std::string>& childNames);
};

}  // namespace game
