// What one frame draws, decided without a GPU: the camera passes in order, the
// renderers each camera sees (culled to its view and grouped into batches of
// one mesh and one material), blob shadows, particles and lens overlays, with
// the quality level's cuts. The GL renderer draws this list; the headless
// recorder keeps it, so tests check rendering decisions on any machine.
//
// Material conventions the shaders follow (content sets them):
//   "_MainTex"          texture slot: the base picture, times colour and vertex colour
//   "_HASDECAL" + "_DecalTex"  keyword and slot: a decal blended over by its alpha
//   "_IsBright"         float 0..1: brake lights, headlights, lamps shine unlit
//   "_Emission"         float 0..1: always glowing (halo and glow lamps, signs)
//   "_IsTrafficLight"   float 1: glows only while the global "_TrafficLights" is 1
//   "_OPPONENT"         keyword: see-through by the global "_OpponentOpacity"
//   "_RenderQueue"      float: order of see-through draws, lower first (default 3000)
// A material whose colour alpha is below 1 is drawn after the opaque ones, by
// queue, then farthest first. Each pass is lit by the point and spot lights
// nearest its eye; a batch is lit only by those that reach its items. Opaque batches go nearest
// first (by their nearest item), so what they hide is rejected by the depth test before it is
// shaded.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderStats.h"

namespace engine {

class LensOverlay;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleShape;
class ParticleSimulation;

// Asks for one picture by a camera into a texture at the next drawn frame,
// whether or not the camera is enabled (motorbike photos; mirrors drawn on
// demand). Class-wide, reset with the process.
class RenderRequests {
public:
    static void RenderOnce(Camera& camera, RenderTexturePtr target);
    [[nodiscard]] static std::size_t Pending();
};

struct DrawItem {
    MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    float distance = 0.0f;   // from the camera to the centre, metres (draw order)
    glm::vec3 center{0.0f};  // world bounding sphere
    float radius = 0.0f;
    unsigned lightMask = 0;  // bit i: the pass's light i reaches it
};

// Items [firstItem, firstItem + itemCount) share mesh, material and the lights that reach
// them: one draw.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int firstItem = 0;
    int itemCount = 0;
    bool transparent = false;
    unsigned lightMask = 0;  // bit i: the pass's light i reaches these items
};

// A point or spot light a pass is lit by.
struct PassLight {
    glm::vec3 position{0.0f};
    float range = 1.0f;     // metres
    glm::vec3 color{1.0f};  // times intensity
    bool spot = false;
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the way a spot shines
    float cosHalfAngle = -1.0f;           // a spot's cone: the cosine of half its angle
};

struct BillboardParticle {
    glm::vec3 position{0.0f};  // world, metres
    float size = 0.1f;         // metres across
    glm::vec4 color{1.0f};
    glm::vec3 stretch{0.0f};  // world offset of a streak's tail (rain); zero: round
};

struct RenderPass {
    Camera* camera = nullptr;
    RenderTexturePtr target;  // null: the screen
    int width = 0;
    int height = 0;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    float farClip = 1000.0f;
    glm::vec4 clearColor{0.0f};
    bool clearColorBuffer = true;  // later screen cameras draw over the first
    bool drawSky = false;
    int firstBatch = 0;
    int batchCount = 0;
    int firstShadow = 0;
    int shadowCount = 0;
    bool drawParticles = false;
    // The point and spot lights nearest the eye (by distance less range), at most MaxLights.
    static constexpr int MaxLights = 4;
    std::array<PassLight, MaxLights> lights{};
    int lightCount = 0;
};

class RenderList {
public:
    // Quality cuts, by level 0..3.
    static constexpr int ShadowsFromQuality = 1;
    static constexpr int LensOverlaysFromQuality = 1;
    static constexpr int MirrorCamerasFromQuality = 2;
    // Share of each system's particle pool that may be alive, by level.
    static constexpr float ParticleBudget[4] = {0.25f, 0.5f, 0.75f, 1.0f};

    RenderList();
    ~RenderList();
    RenderList(const RenderList&) = delete;
    RenderList& operator=(const RenderList&) = delete;

    void SetQuality(int level);
    [[nodiscard]] int Quality() const { return _quality; }

    // Decides the frame for a screen of widthPx × heightPx and steps the
    // particles by `deltaSeconds` of game time. Marks the renderers drawn as
    // visible (and the rest not).
    void Build(int widthPx, int heightPx, float deltaSeconds);

    [[nodiscard]] const std::vector<RenderPass>& Passes() const { return _passes; }
    [[nodiscard]] const std::vector<DrawBatch>& Batches() const { return _batches; }
    [[nodiscard]] const std::vector<DrawItem>& Items() const { return _items; }
    // Each a unit quad's placement (x, z in -0.5..0.5) on the ground.
    [[nodiscard]] const std::vector<glm::mat4>& Shadows() const { return _shadows; }
    // Blended particles first, then additive ones from AdditiveParticlesBegin().
    [[nodiscard]] const std::vector<BillboardParticle>& Particles() const { return _particles; }
    [[nodiscard]] std::size_t AdditiveParticlesBegin() const { return _additiveBegin; }
    [[nodiscard]] const std::vector<const LensOverlay*>& Overlays() const { return _overlays; }

    // The figures of the frame as drawn from this list: one draw per batch,
    // per shadow group, per particle blend mode, per overlay and for the sky.
    [[nodiscard]] RenderStats Stats() const;

private:
    struct Candidate {
        MeshRenderer* renderer;
        glm::mat4 model;
        glm::vec3 center;  // world bounding sphere
        float radius;
        glm::vec3 worldMin;
        glm::vec3 worldMax;
    };
    struct Simulation;

    void CollectCandidates();
    void ChooseLights(RenderPass& pass);
    [[nodiscard]] static unsigned LightsReaching(const RenderPass& pass, glm::vec3 worldMin,
                                                 glm::vec3 worldMax);
    void StepParticles(float deltaSeconds);
    void AddPass(Camera& camera, const RenderTexturePtr& target, int width, int height,
                 bool toScreen);
    void CollectOverlays();

    int _quality = 3;
    bool _firstScreenPass = true;
    std::vector<MeshRenderer*> _found;
    std::vector<Candidate> _candidates;
    std::vector<Light*> _foundLights;
    std::vector<Ref<MeshRenderer>> _visible;  // drawn last frame, to clear their flag
    std::vector<Camera*> _cameras;
    std::vector<RenderPass> _passes;
    std::vector<DrawItem> _items;
    std::vector<DrawBatch> _batches;
    std::vector<glm::mat4> _shadows;
    std::vector<BillboardParticle> _particles;
    std::size_t _additiveBegin = 0;
    std::vector<const LensOverlay*> _overlays;
    std::vector<LensOverlay*> _foundOverlays;
    std::vector<std::unique_ptr<Simulation>> _simulations;
    std::vector<class ParticleSystem*> _foundSystems;
};

}  // namespace engine
