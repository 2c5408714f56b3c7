// Builds the frame's draw list: cameras in order, renderers culled to each
// view and batched, shadows, particles and overlays under the quality cuts.
// Every list is reused frame to frame, so a steady frame allocates nothing.
//
// [Section] Requests   [Section] Candidates   [Section] Particles
// [Section] Passes     [Section] Stats
#include "engine/render/RenderList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/LensOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleShape.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// [Section] Requests
struct Request {
    // Looked up again with Get when Build runs, so a camera destroyed between the request and the
    // next frame is skipped.
    Ref<Camera> camera;
    RenderTexturePtr target;
};

// A function-local static is made on first use, so a request placed during start-up doesn't depend
// on the order in which globals are constructed.
std::vector<Request>& Requests() {
    static std::vector<Request> requests;
    return requests;
}

void ResetRequests() {
    Requests().clear();
}

// Blob shadows: a little larger than the footprint, a hair above the ground
// so they never fight the road's depth.
constexpr float ShadowFootprintScale = 1.3f;
constexpr float ShadowLiftMetres = 0.03f;
// See-through draws go by the material's "_RenderQueue" (lower first), then
// farthest first; 3000 is the queue of ordinary see-through surfaces.
constexpr float DefaultTransparentQueue = 3000.0f;

// Sorting and batching both ask this, so the split between opaque and see-through stays the same
// within a pass. An alpha of 0.9995 still counts as opaque and 0.99 doesn't; the "_OPPONENT"
// keyword makes a material see-through even at full alpha.
bool IsTransparent(const Material& material) {
    return material.color.a < 0.999f || material.IsKeywordEnabled("_OPPONENT");
}

// The six planes of a view's frustum from its view-projection matrix, as
// (normal, distance) with the normal pointing inwards.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& viewProjection) {
    // glm stores columns, so after the transpose m[0] to m[3] are the rows of the matrix. A point
    // is in view when -w <= x, y, z <= w in clip space, and each of those six conditions is row 3
    // plus or minus another row.
    const glm::mat4 m = glm::transpose(viewProjection);
    std::array<glm::vec4, 6> planes{m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                    m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (glm::vec4& plane : planes) {
        // With a normal of unit length, plane.w is a distance in world units. BoxInside only looks
        // at the sign, which this scaling doesn't change.
        plane /= glm::length(glm::vec3(plane));
    }
    return planes;
}

// False when the box lies wholly outside one of the planes: a road piece's scenery is wide and
// short, so its bounding sphere would reach far behind the camera.
bool BoxInside(const std::array<glm::vec4, 6>& planes, glm::vec3 low, glm::vec3 high) {
    // Only the corner farthest along the inward normal is tested: if that one is outside, all
    // eight are. With normal (1,0,0) and w = 5, a box from x = -9 to -6 gives -6 + 5 = -1 and is
    // rejected, while one reaching -4 gives 1 and goes on to the next plane.
    for (const glm::vec4& plane : planes) {
        const glm::vec3 normal(plane);
        const glm::vec3 farthest{normal.x >= 0.0f ? high.x : low.x,
                                 normal.y >= 0.0f ? high.y : low.y,
                                 normal.z >= 0.0f ? high.z : low.z};
        if (glm::dot(normal, farthest) + plane.w < 0.0f) {
            return false;
        }
    }
    // A box near a corner of the frustum can pass while out of view, since no single plane
    // excludes it. The test errs towards drawing too much.
    return true;
}

}  // namespace

LANESPLIT_REGISTER_RESET(RenderRequests, &ResetRequests);

// Only queues the picture; the next Build turns it into a pass. Two requests for one camera give
// two passes.
void RenderRequests::RenderOnce(Camera& camera, RenderTexturePtr target) {
    Requests().push_back({Ref<Camera>(camera), std::move(target)});
}

// Includes requests whose camera has since died, because the queue is emptied only by Build or a
// reset.
std::size_t RenderRequests::Pending() {
    return Requests().size();
}

struct RenderList::Simulation {
    Simulation(ObjectHandle handle, int capacity) : particles(handle, capacity) {}
    ParticleSimulation particles;
    // Lowered for all at the start of StepParticles and raised for each system stepped; those
    // still low afterwards lose their particles.
    bool seen = false;
};

RenderList::RenderList() {
    // Sized for a night ride in the city, so the first frames do not grow them.
    _found.reserve(4096);
    _candidates.reserve(4096);
    _visible.reserve(4096);
    _items.reserve(8192);
    _batches.reserve(1024);
    _shadows.reserve(256);
    _particles.reserve(8192);
    _passes.reserve(8);
    _cameras.reserve(8);
    _foundOverlays.reserve(16);
    _foundLights.reserve(256);
    _overlays.reserve(16);
    _foundSystems.reserve(128);
    _simulations.reserve(128);
}

// Defined here, where Simulation is a complete type, because destroying the unique_ptrs in
// _simulations needs its full definition.
RenderList::~RenderList() = default;

// The clamp matters beyond tidiness: _quality indexes ParticleBudget directly.
void RenderList::SetQuality(int level) {
    _quality = std::clamp(level, 0, 3);
}

// The order of steps is fixed: AddPass reads the candidates, lights and particles gathered first,
// and CollectOverlays needs to know whether a screen pass was made. The lists hold raw pointers to
// renderers, meshes and materials, so they must be used before any of those is destroyed.
void RenderList::Build(int widthPx, int heightPx, float deltaSeconds) {
    // Checked: a renderer drawn last frame may have been destroyed since.
    for (const Ref<MeshRenderer>& drawn : _visible) {
        if (MeshRenderer* renderer = drawn.Get()) {
            // Everything drawn last frame starts as hidden; AddPass marks it visible again if some
            // camera still sees it.
            renderer->SetVisible(false);
        }
    }
    _visible.clear();
    _passes.clear();
    _items.clear();
    _batches.clear();
    _shadows.clear();
    // Stays true until AddPass makes a pass for the screen. It decides who clears the screen and
    // whether overlays are collected at all.
    _firstScreenPass = true;

    CollectCandidates();
    _foundLights.clear();
    SceneManager::ActiveScene().FindComponents(_foundLights);
    SceneManager::SurvivingScene().FindComponents(_foundLights);
    // Once per frame and outside the passes, so a second camera doesn't make the particles age
    // twice as fast.
    StepParticles(deltaSeconds);

    // One-shot pictures first, then cameras that render into textures every
    // frame (mirrors, only at the higher qualities), then the screen.
    std::vector<Request>& requests = Requests();
    for (const Request& request : requests) {
        // Unlike the regular cameras below, a requested one isn't checked for being active, so a
        // camera on an inactive object can still take a one-shot picture.
        if (Camera* camera = request.camera.Get(); camera != nullptr && request.target) {
            AddPass(*camera, request.target, request.target->width, request.target->height, false);
        }
    }
    // Requests that were skipped go too; none is retried next frame.
    requests.clear();

    _cameras.clear();
    for (Camera* camera : Camera::AllCameras()) {
        if (camera->gameObject().ActiveInHierarchy() && !camera->IsBeingDestroyed()) {
            _cameras.push_back(camera);
        }
    }
    // Cameras with a texture come first, so a mirror's picture is ready before the screen shows
    // it. A texture camera of depth 5 and screen cameras of depth 0 and -1 run as 5, -1, 0.
    std::sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
        const bool aTexture = a->targetTexture != nullptr;
        const bool bTexture = b->targetTexture != nullptr;
        if (aTexture != bTexture) {
            return aTexture;
        }
        if (a->depth != b->depth) {
            return a->depth < b->depth;
        }
        // std::sort may reorder equals, so the handle index settles ties. Otherwise two screen
        // cameras of equal depth could swap, and with them the one that clears the screen.
        return a->Handle().index < b->Handle().index;
    });
    for (Camera* camera : _cameras) {
        if (camera->targetTexture) {
            if (_quality >= MirrorCamerasFromQuality) {
                AddPass(*camera, camera->targetTexture, camera->targetTexture->width,
                        camera->targetTexture->height, false);
            }
        } else {
            AddPass(*camera, nullptr, widthPx, heightPx, true);
        }
    }
    CollectOverlays();
}

// [Section] Candidates
void RenderList::CollectCandidates() {
    // Done once per frame; every pass then culls this same list against its own view.
    _found.clear();
    SceneManager::ActiveScene().FindComponents(_found);
    SceneManager::SurvivingScene().FindComponents(_found);
    _candidates.clear();
    for (MeshRenderer* renderer : _found) {
        if (!renderer->enabled() || !renderer->mesh || renderer->material() == nullptr ||
            renderer->IsBeingDestroyed() || renderer->mesh->indices.empty()) {
            continue;
        }
        const glm::mat4& model = renderer->transform().LocalToWorldMatrix();
        const Bounds& bounds = renderer->mesh->GetBounds();
        // Starts inside out, so the first corner sets both ends. It has to be lowest(), because
        // min() of a float is the smallest positive value.
        glm::vec3 worldMin(std::numeric_limits<float>::max());
        glm::vec3 worldMax(std::numeric_limits<float>::lowest());
        // The bits of the number pick the corner: 5 is binary 101, so max x, min y, max z. All
        // eight are needed because a turned box can have any of them outermost. The result
        // encloses the turned box and may be larger than it: a 2 by 2 footprint turned 45° becomes
        // about 2.83 wide.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{(corner & 1) ? bounds.max.x : bounds.min.x,
                                  (corner & 2) ? bounds.max.y : bounds.min.y,
                                  (corner & 4) ? bounds.max.z : bounds.min.z};
            const glm::vec3 world = glm::vec3(model * glm::vec4(local, 1.0f));
            worldMin = glm::min(worldMin, world);
            worldMax = glm::max(worldMax, world);
        }
        const glm::vec3 center = (worldMin + worldMax) * 0.5f;
        _candidates.push_back(
            {renderer, model, center, glm::length(worldMax - center), worldMin, worldMax});
    }
}

// [Section] Particles
void RenderList::StepParticles(float deltaSeconds) {
    for (auto& simulation : _simulations) {
        simulation->seen = false;
    }
    _foundSystems.clear();
    SceneManager::ActiveScene().FindComponents(_foundSystems);
    SceneManager::SurvivingScene().FindComponents(_foundSystems);
    _particles.clear();
    const float share = ParticleBudget[_quality];
    // Additive particles go to the back half of the list in a second walk, so
    // the list needs no sort.
    for (int additivePass = 0; additivePass < 2; ++additivePass) {
        if (additivePass == 1) {
            // Everything before this index is blended, everything from it on is additive. Without
            // additive particles it equals the size of the list.
            _additiveBegin = _particles.size();
        }
        for (ParticleSystem* system : _foundSystems) {
            const auto* shape = system->GetComponent<ParticleShape>();
            const bool additive = shape != nullptr && shape->additive;
            // Each system is passed over in one walk and handled in the other, so it is stepped
            // once per frame. One being destroyed is passed over in both and stays unseen.
            if (additive != (additivePass == 1) || system->IsBeingDestroyed()) {
                continue;
            }
            Simulation* simulation = nullptr;
            for (auto& candidate : _simulations) {
                if (candidate->particles.System() == system->Handle()) {
                    simulation = candidate.get();
                    break;
                }
            }
            if (simulation == nullptr) {
                // The pool takes its size from maxParticles here, once; a later change to that
                // value has no effect on an existing pool.
                _simulations.push_back(std::make_unique<Simulation>(
                    system->Handle(), std::max(system->maxParticles, 0)));
                simulation = _simulations.back().get();
            }
            simulation->seen = true;
            // Rounded up, so any share above zero leaves a non-empty pool at least one particle:
            // 10 at a share of 0.25 gives 3. When the budget drops, Emit stops adding but the
            // particles above it live out their time.
            const int budget = static_cast<int>(
                std::ceil(static_cast<float>(simulation->particles.Capacity()) * share));
            simulation->particles.Step(*system, shape, deltaSeconds, budget);
            const float stretch = shape != nullptr ? shape->stretchSeconds : 0.0f;
            const bool local = shape != nullptr && shape->localSpace;
            const glm::mat4& toWorld = system->transform().LocalToWorldMatrix();
            for (const Particle& particle : simulation->particles.Alive()) {
                glm::vec3 position = particle.position;
                glm::vec3 velocity = particle.velocity;
                if (local) {
                    // The 1 in w applies the object's position, the 0 below leaves it out, so a
                    // velocity is only turned and scaled. Converting here, on each frame, is what
                    // makes the particles ride along with the object.
                    position = glm::vec3(toWorld * glm::vec4(position, 1.0f));
                    velocity = glm::vec3(toWorld * glm::vec4(velocity, 0.0f));
                }
                _particles.push_back({position, ParticleSimulation::SizeOf(particle, shape),
                                      ParticleSimulation::ColorOf(particle, shape),
                                      velocity * stretch});
            }
        }
    }
    // A system whose object is inactive shows nothing when it comes back; one
    // destroyed gives its pool up.
    for (auto& simulation : _simulations) {
        if (!simulation->seen) {
            // Keeps the pool, and also the emission time left: a non-looping system that is still
            // playing goes on with the remainder when it returns.
            simulation->particles.Clear();
        }
    }
    std::erase_if(_simulations, [](const std::unique_ptr<Simulation>& simulation) {
        return !Object::IsAlive(simulation->particles.System());
    });
}

// [Section] Passes
void RenderList::AddPass(Camera& camera, const RenderTexturePtr& target, int width, int height,
                         bool toScreen) {
    // Also guards the aspect ratio below against division by zero. A screen of no size leaves
    // _firstScreenPass true, so no overlays are collected either.
    if (width <= 0 || height <= 0) {
        return;
    }
    RenderPass pass;
    pass.camera = &camera;
    pass.target = target;
    pass.width = width;
    pass.height = height;
    pass.view = camera.ViewMatrix();
    pass.projection =
        camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    pass.eye = camera.transform().Position();
    pass.farClip = camera.farClipPlane;
    pass.clearColor = camera.clearColor;
    if (toScreen) {
        // Only the first screen camera clears the colour and paints the sky; later ones draw over
        // its picture.
        pass.clearColorBuffer = _firstScreenPass;
        pass.drawSky = _firstScreenPass;
        pass.drawParticles = !_particles.empty();
        _firstScreenPass = false;
    }

    // Must come before the items, whose light masks refer to positions in pass.lights.
    ChooseLights(pass);
    const auto planes = FrustumPlanes(pass.projection * pass.view);
    // All passes share one item list, so the sorting and batching below must touch only the part
    // from here on. An index is kept because an iterator wouldn't survive the list growing.
    const std::size_t firstItem = _items.size();
    for (const Candidate& candidate : _candidates) {
        if (!BoxInside(planes, candidate.worldMin, candidate.worldMax)) {
            continue;
        }
        MeshRenderer* renderer = candidate.renderer;
        _items.push_back({renderer, renderer->mesh.get(), renderer->material(), candidate.model,
                          glm::length(candidate.center - pass.eye), candidate.center,
                          candidate.radius,
                          LightsReaching(pass, candidate.worldMin, candidate.worldMax)});
        // A renderer seen by several cameras enters _visible once, as the first pass that sees it
        // sets the flag.
        if (!renderer->isVisible()) {
            renderer->SetVisible(true);
            _visible.emplace_back(renderer);
        }
        if (toScreen && renderer->castsShadow && _quality >= ShadowsFromQuality) {
            // Turned with the renderer about the vertical and sized by its
            // footprint along its own axes, so a car keeps its shape when it turns.
            const glm::vec3 ground{candidate.center.x, candidate.worldMin.y + ShadowLiftMetres,
                                   candidate.center.z};
            // The model matrix's columns are the object's axes in the world, with its scale as
            // their length.
            const glm::vec3 forward = glm::vec3(candidate.model[2]);
            const glm::vec3 right = glm::vec3(candidate.model[0]);
            const glm::vec3 meshSize = renderer->mesh->GetBounds().Size();
            // A mesh 2 m wide at scale 1 gets a blob 2.6 m wide. The minimum keeps a flat mesh
            // from giving a scale of zero.
            const float widthMetres =
                std::max(glm::length(right) * meshSize.x * ShadowFootprintScale, 0.1f);
            const float lengthMetres =
                std::max(glm::length(forward) * meshSize.z * ShadowFootprintScale, 0.1f);
            glm::mat4 blob = glm::translate(glm::mat4(1.0f), ground);
            // Only the heading is taken, so the blob stays level on a pitched object. A forward of
            // +z gives 0, one of +x gives 90°, which turns the blob's z axis to +x.
            blob = glm::rotate(blob, std::atan2(forward.x, forward.z), glm::vec3(0.0f, 1.0f, 0.0f));
            blob = glm::scale(blob, glm::vec3(widthMetres, 1.0f, lengthMetres));
            // A pass is finished before the next begins, so its shadows lie together and a start
            // and a count describe them.
            if (pass.shadowCount == 0) {
                pass.firstShadow = static_cast<int>(_shadows.size());
            }
            _shadows.push_back(blob);
            ++pass.shadowCount;
        }
    }

    // Opaque: grouped by material, mesh and lights (one draw each), nearest first within a
    // group. Transparent: after the opaque ones, farthest first.
    const auto begin = _items.begin() + static_cast<std::ptrdiff_t>(firstItem);
    // The partition may shuffle each half, which is harmless as both are sorted next.
    const auto split = std::partition(
        begin, _items.end(), [](const DrawItem& item) { return !IsTransparent(*item.material); });
    // Comparing addresses only brings equal materials and meshes together; the order of the groups
    // has no meaning and is replaced by distance further down.
    std::sort(begin, split, [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) {
            return a.material < b.material;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        if (a.lightMask != b.lightMask) {
            return a.lightMask < b.lightMask;
        }
        return a.distance < b.distance;
    });
    std::sort(split, _items.end(), [](const DrawItem& a, const DrawItem& b) {
        const float queueA = a.material->GetFloat("_RenderQueue", DefaultTransparentQueue);
        const float queueB = b.material->GetFloat("_RenderQueue", DefaultTransparentQueue);
        if (queueA != queueB) {
            return queueA < queueB;
        }
        return a.distance > b.distance;
    });

    pass.firstBatch = static_cast<int>(_batches.size());
    for (std::size_t i = firstItem; i < _items.size(); ++i) {
        const DrawItem& item = _items[i];
        // Null until this pass has a batch of its own, so its first item can't be added to the
        // last batch of the previous pass.
        DrawBatch* last = _batches.size() > static_cast<std::size_t>(pass.firstBatch)
                              ? &_batches.back()
                              : nullptr;
        // Only neighbours are merged, which keeps the see-through items in their far-to-near
        // order: materials A, B, A make three batches.
        if (last != nullptr && last->material == item.material && last->mesh == item.mesh &&
            last->lightMask == item.lightMask) {
            ++last->itemCount;
        } else {
            _batches.push_back({item.mesh, item.material, static_cast<int>(i), 1,
                                IsTransparent(*item.material), item.lightMask});
        }
    }
    pass.batchCount = static_cast<int>(_batches.size()) - pass.firstBatch;
    // The opaque batches come first; each one's first item is its nearest.
    const auto firstBatch = _batches.begin() + pass.firstBatch;
    const auto opaqueEnd = std::find_if(firstBatch, _batches.end(),
                                        [](const DrawBatch& batch) { return batch.transparent; });
    // Moves the batches but not the items, so each firstItem still points at its run. Drawing near
    // groups first lets the depth test reject more of what lies behind them.
    std::sort(firstBatch, opaqueEnd, [this](const DrawBatch& a, const DrawBatch& b) {
        const float nearA = _items[static_cast<std::size_t>(a.firstItem)].distance;
        const float nearB = _items[static_cast<std::size_t>(b.firstItem)].distance;
        if (nearA != nearB) {
            return nearA < nearB;
        }
        return a.firstItem < b.firstItem;
    });
    _passes.push_back(std::move(pass));
}

void RenderList::ChooseLights(RenderPass& pass) {
    // The nearest point and spot lights, by distance to the eye less their range: a few
    // headlights and lamps at most, as the phones this runs on can afford.
    std::array<float, RenderPass::MaxLights> nearest{};
    pass.lightCount = 0;
    for (const Light* light : _foundLights) {
        if (!light->enabled() || light->type == LightType::Directional ||
            light->IsBeingDestroyed()) {
            continue;
        }
        const glm::vec3 position = light->transform().Position();
        // Negative when the eye is within the light's range. A lamp 30 m away with range 20 scores
        // 10 and beats one 15 m away with range 2, which scores 13.
        const float distance = glm::length(position - pass.eye) - light->range;
        int slot = pass.lightCount;
        // With all slots taken, the light with the highest score gives way, but only to a strictly
        // lower one. The zeros that nearest starts with are never compared, since every slot has
        // been filled by then.
        if (pass.lightCount == RenderPass::MaxLights) {
            slot = static_cast<int>(std::max_element(nearest.begin(), nearest.end()) -
                                    nearest.begin());
            if (nearest[static_cast<std::size_t>(slot)] <= distance) {
                continue;
            }
        } else {
            ++pass.lightCount;
        }
        const auto at = static_cast<std::size_t>(slot);
        nearest[at] = distance;
        PassLight& chosen = pass.lights[at];
        chosen.position = position;
        chosen.range = std::max(light->range, 0.01f);
        chosen.color = light->color * light->intensity;
        chosen.spot = light->type == LightType::Spot;
        chosen.forward = light->transform().Forward();
        // spotAngle is the full opening: 60° gives a half-angle of 30° and a cosine of 0.866. A
        // point light's -1 is the cosine of 180°, a cone that takes in every direction.
        chosen.cosHalfAngle = chosen.spot ? std::cos(glm::radians(light->spotAngle * 0.5f)) : -1.0f;
    }
}

// Bit i stands for pass.lights[i], so a mask means something only within its own pass.
unsigned RenderList::LightsReaching(const RenderPass& pass, glm::vec3 worldMin,
                                    glm::vec3 worldMax) {
    // A light reaches a box when its range does and, for a spot, its cone does: beyond either
    // the light adds nothing, so leaving it out changes no pixel.
    unsigned mask = 0;
    const glm::vec3 center = (worldMin + worldMax) * 0.5f;
    const float radius = glm::length(worldMax - center);
    for (int i = 0; i < pass.lightCount; ++i) {
        const PassLight& light = pass.lights[static_cast<std::size_t>(i)];
        // The point of the box closest to the light. For a light inside the box this is its own
        // position, so the gap is zero and the range test passes.
        const glm::vec3 nearestPoint = glm::clamp(light.position, worldMin, worldMax);
        const glm::vec3 gap = nearestPoint - light.position;
        if (glm::dot(gap, gap) >= light.range * light.range) {
            continue;
        }
        // A half-angle above 90° has a negative cosine, and the side test below doesn't hold for
        // such a cone, so the light is kept.
        if (light.spot && light.cosHalfAngle >= 0.0f) {
            // The bounding sphere against the cone's side (never more than the true distance).
            const glm::vec3 toCenter = center - light.position;
            // Splits the way to the centre into a part along the beam and one across it, by
            // Pythagoras. The maximum guards the root against a slightly negative value from
            // rounding.
            const float along = glm::dot(toCenter, light.forward);
            const float across =
                std::sqrt(std::max(glm::dot(toCenter, toCenter) - along * along, 0.0f));
            const float sinHalfAngle =
                std::sqrt(std::max(1.0f - light.cosHalfAngle * light.cosHalfAngle, 0.0f));
            // The left side is the distance from the centre to the cone's side, negative inside.
            // With a 30° half-angle and a centre 10 m ahead and 10 m across, it is 8.66 - 5 =
            // 3.66: a box of radius 3 is left out, one of radius 4 keeps the light.
            if (light.cosHalfAngle * across - sinHalfAngle * along > radius) {
                continue;
            }
        }
        // Lights 0 and 2 give a mask of 5. Equal masks let items share a batch.
        mask |= 1u << static_cast<unsigned>(i);
    }
    return mask;
}

void RenderList::CollectOverlays() {
    _overlays.clear();
    if (_quality < LensOverlaysFromQuality || _firstScreenPass) {
        return;  // low quality, or no screen camera to hang them on
    }
    _foundOverlays.clear();
    SceneManager::ActiveScene().FindComponents(_foundOverlays);
    SceneManager::SurvivingScene().FindComponents(_foundOverlays);
    for (const LensOverlay* overlay : _foundOverlays) {
        if (overlay->enabled() && !overlay->IsBeingDestroyed()) {
            _overlays.push_back(overlay);
        }
    }
    // Lower order first, with the handle index keeping ties in the same order from frame to frame.
    std::sort(_overlays.begin(), _overlays.end(), [](const LensOverlay* a, const LensOverlay* b) {
        if (a->order != b->order) {
            return a->order < b->order;
        }
        return a->Handle().index < b->Handle().index;
    });
}

// [Section] Stats
RenderStats RenderList::Stats() const {
    RenderStats stats;
    stats.cameras = static_cast<int>(_passes.size());
    for (const RenderPass& pass : _passes) {
        if (pass.drawSky) {
            ++stats.drawCalls;
            stats.triangles += 2;
        }
        for (int b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const DrawBatch& batch = _batches[static_cast<std::size_t>(b)];
            ++stats.drawCalls;
            stats.objects += batch.itemCount;
            // A mesh of 300 indices drawn for 4 items adds 400 triangles but only one draw call.
            stats.triangles += static_cast<int>(batch.mesh->indices.size() / 3) * batch.itemCount;
        }
        // All of a pass's shadows count as one draw, with two triangles each.
        if (pass.shadowCount > 0) {
            ++stats.drawCalls;
            stats.triangles += 2 * pass.shadowCount;
        }
        if (pass.drawParticles) {
            const auto additive = _particles.size() - _additiveBegin;
            // One draw for the blended part and one for the additive part, each only if it has
            // particles.
            stats.drawCalls += (_additiveBegin > 0 ? 1 : 0) + (additive > 0 ? 1 : 0);
            stats.triangles += 2 * static_cast<int>(_particles.size());
            stats.particles += static_cast<int>(_particles.size());
        }
    }
    stats.drawCalls += static_cast<int>(_overlays.size());
    stats.triangles += 2 * static_cast<int>(_overlays.size());
    return stats;
}

}  // namespace engine
