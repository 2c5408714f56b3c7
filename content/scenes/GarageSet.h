// The garage's 3D set in the menu scene: a turntable on a lit floor under a ring of lamps, far
// from the menu's roadside so neither camera sees the other's stage, with the orbiting camera
// that draws it over the menu while the garage is open.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

struct GarageSet {
    engine::GameObject* set = nullptr;           // shown with the garage
    engine::GameObject* carContainer = nullptr;  // the turntable's top, where the bike stands
};

GarageSet BuildGarageSet(engine::Scene& scene);

}  // namespace content
