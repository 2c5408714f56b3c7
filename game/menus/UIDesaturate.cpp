// Greying interface pictures out and back.
#include "game/menus/UIDesaturate.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace game {
namespace {

// Switches the material of interface images between the shared grey one and none, for one object
// or for chosen children of a root. The four list methods pass their names and either Desaturate
// or Saturate to one template, which accepts both list types because it turns each name into a
// string_view before comparing. It looks at direct children only and applies the change to each
// match, so two children with the same name both change. A null root or an empty list changes
// nothing.
template <typename Names>
void ForNamedChildren(engine::GameObject* root, const Names& names,
                      void (*apply)(engine::GameObject*)) {
    if (root == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        engine::GameObject& child = root->Child(i);
        const bool named = std::any_of(names.begin(), names.end(), [&](const auto& name) {
            return child.Name() == std::string_view(name);
        });
        if (named) {
            apply(&child);
        }
    }
}

}  // namespace

void UIDesaturate::Desaturate(engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    if (auto* image = obj->GetComponent<engine::Image>()) {
        image->material = engine::Materials::Get(MaterialPath);
    }
}

// Clears whatever material the image has, not just the grey one, so an image with a special
// material of its own does not get it back.
void UIDesaturate::Saturate(engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    if (auto* image = obj->GetComponent<engine::Image>()) {
        image->material = nullptr;
    }
}

void UIDesaturate::DesaturateChilds(engine::GameObject* root,
                                    std::initializer_list<std::string_view> childNames) {
    ForNamedChildren(root, childNames, &Desaturate);
}

void UIDesaturate::DesaturateChilds(engine::GameObject* root,
                                    const std::vector<std::string>& childNames) {
    ForNamedChildren(root, childNames, &Desaturate);
}

void UIDesaturate::SaturateChilds(engine::GameObject* root,
                                  std::initializer_list<std::string_view> childNames) {
    ForNamedChildren(root, childNames, &Saturate);
}

void UIDesaturate::SaturateChilds(engine::GameObject* root,
                                  const std::vector<std::string>& childNames) {
    ForNamedChildren(root, childNames, &Saturate);
}

}  // namespace game
