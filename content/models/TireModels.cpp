// Tire templates: a lathed tire on a rim with a tread laid round it, one look per kind.
#include "content/models/TireModels.h"

#include <memory>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "content/models/MeshKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

// Turns one constant table of tire kinds into templates that the resource system can create by
// path. Registration walks the table, builds a mesh for each kind whose path is still free and
// hands a factory to the resource system; the factory later makes an object that draws that mesh.
// The list of names comes from the same table, so names, order and paths cannot drift apart. A
// mesh is built in two passes: the turned body with its side rings, then the tread pieces set
// round it.
enum class Tread { Smooth, Grooves, Blocks, Knobs, Chevrons };

struct TireKind {
    // Goes into the template path, the object's name and the mesh's name, so it has to be unique:
    // a repeated name finds its path taken and is skipped.
    const char* name;
    float radius;  // metres
    float width;
    Tread tread;
    glm::vec3 rubber;
    glm::vec3 rim;
    glm::vec3 wall;  // a band round the sidewall (the white-wall look), rubber when the same
};

// Invented tire kinds: a street tire, a racing slick, a sports tire, an off-road knobby, a
// touring tire and a white-wall cruiser.
constexpr TireKind Kinds[] = {
    {"street",
     0.3f,
     0.12f,
     Tread::Grooves,
     {0.1f, 0.1f, 0.11f},
     {0.75f, 0.76f, 0.8f},
     {0.1f, 0.1f, 0.11f}},
    {"slick",
     0.3f,
     0.16f,
     Tread::Smooth,
     {0.12f, 0.12f, 0.12f},
     {0.95f, 0.8f, 0.15f},
     {0.9f, 0.15f, 0.12f}},
    {"sport",
     0.29f,
     0.15f,
     Tread::Chevrons,
     {0.09f, 0.09f, 0.1f},
     {0.15f, 0.15f, 0.17f},
     {0.09f, 0.09f, 0.1f}},
    {"knobby",
     0.33f,
     0.11f,
     Tread::Knobs,
     {0.13f, 0.12f, 0.11f},
     {0.85f, 0.5f, 0.1f},
     {0.13f, 0.12f, 0.11f}},
    {"touring",
     0.31f,
     0.14f,
     Tread::Blocks,
     {0.11f, 0.11f, 0.12f},
     {0.3f, 0.32f, 0.36f},
     {0.11f, 0.11f, 0.12f}},
    {"whitewall",
     0.32f,
     0.13f,
     Tread::Grooves,
     {0.08f, 0.08f, 0.08f},
     {0.8f, 0.8f, 0.82f},
     {0.95f, 0.95f, 0.92f}},
};
// The body and its wide rings share this count, so their facets line up at 10 degrees each.
constexpr int Sides = 36;

// In the resulting frame x runs across the tread, y points outward and z runs along the
// circumference. A quarter turn at radius 0.3 puts the origin at (0, 0, 0.3).
glm::mat4 Around(float angle, float radius) {
    // Turns about the axle (x), then out to the tread's surface.
    return glm::mat4_cast(glm::angleAxis(angle, glm::vec3(1.0f, 0.0f, 0.0f))) *
           glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, radius, 0.0f));
}

// The turn by -90 degrees about z lays the lathe's upright axis along x, the axle that Around
// turns about. The lathe outline ends on its first point, which closes the ring of rubber.
engine::MeshPtr BuildTire(const TireKind& k) {
    MeshKit kit;
    const float rim = k.radius * 0.66f;
    const float h = k.width * 0.5f;
    kit.Push(glm::mat4_cast(glm::angleAxis(-glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f))));
    kit.SetColor(k.rubber);
    kit.Lathe(glm::vec3(0.0f),
              {{rim, -h * 0.85f},
               {k.radius * 0.95f, -h},
               {k.radius, -h * 0.6f},
               {k.radius, h * 0.6f},
               {k.radius * 0.95f, h},
               {rim, h * 0.85f},
               {rim, -h * 0.85f}},
              Sides);
    // Each ring stands a little proud of the one round it, so all of them show from the side.
    kit.SetColor(k.wall);
    // From here the radii shrink while the widths grow from 1.02 to 1.2 times the tire's width;
    // changing one without the other can bury a ring inside its neighbour.
    kit.Cylinder(glm::vec3(0.0f), k.radius * 0.88f, k.width * 1.02f, Sides);
    kit.SetColor(k.rubber);
    kit.Cylinder(glm::vec3(0.0f), k.radius * 0.78f, k.width * 1.04f, Sides);
    kit.SetColor(k.rim);
    kit.Cylinder(glm::vec3(0.0f), rim * 0.95f, k.width * 1.06f, Sides);
    kit.SetColor(k.rubber * 0.5f);
    kit.Cylinder(glm::vec3(0.0f), rim * 0.7f, k.width * 1.07f, Sides);
    kit.SetColor(k.rim);
    kit.Cylinder(glm::vec3(0.0f), rim * 0.28f, k.width * 1.2f, 8);
    kit.Pop();

    // The tread, laid round the tire's crown.
    const int blocks = k.tread == Tread::Knobs ? 24 : 30;
    // A smooth tire skips the loop altogether. Otherwise 30 pieces sit 12 degrees apart, or 24
    // knobs 15 degrees apart.
    for (int i = 0; i < blocks && k.tread != Tread::Smooth; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(blocks);
        kit.Push(Around(a, k.radius));
        kit.SetColor(k.rubber * 0.7f);
        switch (k.tread) {
            case Tread::Grooves:
                // These are raised dark bars, their tops 0.009 m above the tire's radius.
                kit.Box({0.0f, 0.004f, 0.0f}, {k.width * 0.08f, 0.01f, 0.04f});
                kit.Box({k.width * 0.25f, 0.004f, 0.0f}, {k.width * 0.06f, 0.01f, 0.04f});
                kit.Box({-k.width * 0.25f, 0.004f, 0.0f}, {k.width * 0.06f, 0.01f, 0.04f});
                break;
            case Tread::Blocks:
                // Even steps fill 0.02 to 0.42 of the width on one side and odd steps mirror them.
                // The piece count must stay even for the stagger to hold where the ring closes.
                kit.Box({(i % 2 == 0 ? 0.22f : -0.22f) * k.width, 0.006f, 0.0f},
                        {k.width * 0.4f, 0.014f, 0.035f});
                break;
            case Tread::Knobs:
                for (const float x : {-0.3f, 0.0f, 0.3f}) {
                    kit.Box({x * k.width, 0.012f, 0.0f}, {k.width * 0.2f, 0.028f, 0.03f});
                }
                break;
            case Tread::Chevrons:
                // Two bars turned 30 degrees in opposite directions about the outward axis form an
                // open V.
                kit.Push(Place({k.width * 0.2f, 0.004f, 0.0f}, {0.0f, 30.0f, 0.0f}));
                kit.Box(glm::vec3(0.0f), {k.width * 0.35f, 0.01f, 0.02f});
                kit.Pop();
                kit.Push(Place({-k.width * 0.2f, 0.004f, 0.0f}, {0.0f, -30.0f, 0.0f}));
                kit.Box(glm::vec3(0.0f), {k.width * 0.35f, 0.01f, 0.02f});
                kit.Pop();
                break;
            case Tread::Smooth:
                break;
        }
        kit.Pop();
    }
    return kit.Build(std::string("tire_") + k.name);
}

}  // namespace

// The list is filled on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& TireNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const TireKind& kind : Kinds) {
            list.emplace_back(kind.name);
        }
        return list;
    }();
    return names;
}

void RegisterTireModels() {
    for (const TireKind& kind : Kinds) {
        std::string path = std::string("Tires/") + kind.name + "/model";
        // Checked before the mesh is built, so a repeated call does no geometry work.
        if (engine::Resources::Contains(path)) {
            continue;
        }
        // The factory holds this pointer, so all objects made from the template share one mesh,
        // while each gets a material of its own.
        auto mesh = std::make_shared<engine::MeshPtr>(BuildTire(kind));
        const std::string name = kind.name;
        engine::Resources::Register(std::move(path),
                                    [mesh, name](engine::Scene& scene) -> engine::GameObject& {
                                        engine::GameObject& root = scene.CreateObject(name);
                                        auto material = std::make_shared<engine::Material>("tire");
                                        root.AddComponent<engine::MeshRenderer>(*mesh, material);
                                        return root;
                                    });
    }
}

}  // namespace content
