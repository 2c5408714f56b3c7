// Draws the frame's draw list with OpenGL: uploads meshes and pictures on
// first use, keeps one framebuffer per render texture, and issues one
// instanced draw per batch, one for all blob shadows of a view, one per
// particle blend mode and one per lens overlay; then the interface, one draw
// per interface batch from one streamed vertex and index buffer.
//
// [Section] GPU resources   [Section] Initialize   [Section] Frame
// [Section] Passes          [Section] Overlays     [Section] Interface
// [Section] Read back
#include "backend/sdl/GlRenderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>

#include "backend/sdl/GlShaders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LensOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace backend {
namespace {

// Turns the engine's render list and interface list into OpenGL calls. Initialize builds the
// programs, the shared quad, the streamed buffers and the white picture; Prepare can then upload
// the loaded scenes' content and warm the programs up. RenderFrame builds both lists, uploads
// changed pictures, streams the instances, and runs the passes, the overlays and the interface in
// that order. MeshFor, PictureFor and TargetFor are caches keyed by object address, filled on
// first use and thinned by Prune. They share State's scratch vectors and statistics, and they need
// the GL context to be current.
constexpr int MaxPointLights = gl::MeshVariant::MaxPointLights;
static_assert(MaxPointLights == engine::RenderPass::MaxLights,
              "a pass's lights all fit a mesh variant");
// Darkness of a blob shadow at its centre, 0..1.
constexpr float ShadowStrength = 0.5f;
// Cached GPU copies of meshes and pictures that went away are dropped this often.
constexpr std::int64_t PruneEveryFrames = 300;
// First size of the interface's streamed buffers: a busy HUD's 2000 quads fit (20-byte
// vertices, four per quad; six 4-byte indices per quad); they double when a frame needs more.
constexpr std::size_t InterfaceVertexBytes = 2000 * 4 * sizeof(engine::UiVertex);
// Comes to 48,000 bytes, beside 160,000 for the vertices (2000 * 4 * 20). Initialize allocates
// both stores at these sizes, and Release puts the capacities back to them because a later
// Initialize makes new buffers that have not grown.
constexpr std::size_t InterfaceIndexBytes = 2000 * 6 * sizeof(std::uint32_t);

// The layout MeshFor uploads, 48 bytes a vertex. Position, normal, uv and colour go to attributes
// 0 to 3, and the model matrix takes 4 to 7. A new field needs its own attribute pointer in
// MeshFor and a new count in the assertion below.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

// Padding bytes hold unspecified values, so with padding two equal vertices could hash or compare
// as different. Twelve floats with nothing between them rule that out.
static_assert(sizeof(Vertex) == 12 * sizeof(float), "vertices compare as bytes");

// Vertices equal in every value become one: a flat-shaded quad's two triangles share two
// corners, and the software renderer shades each distinct vertex of a draw once.
struct VertexBytesHash {
    std::size_t operator()(const Vertex& vertex) const {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(&vertex), sizeof(Vertex)));
    }
};
struct VertexBytesEqual {
    bool operator()(const Vertex& a, const Vertex& b) const {
        // Stricter than comparing floats: 0.0 and -0.0 differ in their bytes and stay two
        // vertices. That costs at most an extra vertex, and equality always agrees with the hash
        // above, as the map requires.
        return std::memcmp(&a, &b, sizeof(Vertex)) == 0;
    }
};

// One particle as the GPU reads it: attributes 4, 5 and 6, advancing once per instance. The first
// vector packs the position in xyz and the size in w. Initialize and DrawPass both describe this
// layout, so a change here has to reach both.
struct ParticleInstance {
    glm::vec4 positionSize;
    glm::vec4 color;
    glm::vec3 stretch;
};

// [Section] GPU resources
struct GpuMesh {
    // Together with the two counts below, this is how MeshFor recognises its mesh again. Being
    // weak, it does not keep the mesh alive, and Prune takes its expiry as the sign to delete the
    // GL objects.
    std::weak_ptr<engine::Mesh> source;
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    // Counts the mesh's own positions, not the welded vertices in the buffer, because it is
    // compared with positions.size() at the next lookup. A quad of six positions stores 6 here
    // although its buffer may hold only 4.
    std::size_t vertexCount = 0;
};

struct GpuTexture {
    // Empty for a picture not owned by a shared pointer: then only its version is compared,
    // and the copy is dropped at each prune (uploaded again if still drawn).
    std::weak_ptr<const engine::Texture> source;
    // Needed because an empty weak pointer also reports itself expired. This flag tells a picture
    // that never had a shared owner from one whose owner has gone.
    bool owned = false;
    GLuint id = 0;
    unsigned version = 0;
    int width = 0;
    int height = 0;
    // Changed in place at least once (the glyph atlas, a dashboard's digits): drawn without
    // mipmaps from then on, and `uploaded` keeps the rows as they went up (bottom row first),
    // so the next change sends only the rows between the first and last that differ.
    bool changesInPlace = false;
    std::vector<std::uint8_t> uploaded;
};

// The colour side is a texture, so PictureFor can hand it out to be drawn like a picture; depth is
// a renderbuffer, which is not sampled. A resized target keeps these three GL names and only gets
// new storage.
struct GpuTarget {
    std::weak_ptr<engine::RenderTexture> source;
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

// BuildMeshPrograms fills this by position, not by name, so the order here must match its list of
// glGetUniformLocation calls. Fifteen GLints in a row would swap places without a compile error.
struct MeshUniforms {
    GLint viewProjection, color, mainTex, decalTex, glow, opacity, ambient, sunDirection, sunColor,
        eye, fogColor, fogRange, pointPositionRange, pointColor, pointSpot;
};

// One built variant of the mesh program. `passStamp` is the pass whose view, sun and fog its
// uniforms hold, so a pass sets them once per variant it uses.
struct MeshProgram {
    GLuint id = 0;
    MeshUniforms uniforms{};
    std::uint64_t passStamp = 0;
};

// The lights a batch is lit by, packed for the mesh program's uniform arrays.
struct BatchLights {
    // Entries from this index on are left over from earlier batches. Only the first `count` are
    // uploaded, and the shader variant is chosen by the same number.
    int count = 0;
    std::array<glm::vec4, MaxPointLights> positionRange{};
    std::array<glm::vec4, MaxPointLights> color{};
    std::array<glm::vec4, MaxPointLights> spot{};
};

// Points attributes 4 to 7 at the four columns of a matrix, starting at byteOffset. The setting is
// stored in the bound vertex array, so the right one must be bound first. Moving the offset is how
// a batch selects its first instance, since GL 3.3 and ES 3.0 have no base-instance draw. With
// byteOffset 640, the eleventh matrix, column 2 is read from 640 + 32 = 672.
void SetModelAttributes(GLuint buffer, std::size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(
            4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
            reinterpret_cast<const void*>(byteOffset + column * sizeof(glm::vec4)));
    }
}

void EnableModelAttributes() {
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(4 + column);
        // A divisor of 1 moves on to the next matrix once per instance instead of once per vertex.
        glVertexAttribDivisor(4 + column, 1);
    }
}

// Colour blends over (or adds to) the picture; the destination alpha stays
// opaque, so a window or screenshot with an alpha channel never shows through.
void BlendOver() {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}
void BlendAdd() {
    // The source factor is GL_ONE, so the source's alpha does not scale what is added here.
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
}

// Uploads `data` into `buffer` (bound to `target`), orphaning its store each frame and doubling
// `capacityBytes` when the frame needs more: the driver never waits on last frame's draws and
// the store is not reallocated in a steady run.
template <typename T>
void StreamGrowing(GLenum target, GLuint buffer, std::size_t& capacityBytes,
                   const std::vector<T>& data) {
    const std::size_t bytes = data.size() * sizeof(T);
    // Doubling relies on a capacity above 0, or the loop would not end. With the first vertex
    // capacity of 160,000 and a frame of 350,000 bytes it goes to 320,000 and then 640,000, and
    // stays there for later frames.
    while (capacityBytes < bytes) {
        capacityBytes *= 2;
    }
    glBindBuffer(target, buffer);
    // The buffer keeps its GL name through the new allocation, so the attribute pointers and index
    // binding recorded in the vertex array stay valid.
    glBufferData(target, static_cast<GLsizeiptr>(capacityBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

// Sizes the store to exactly this frame's data, unlike StreamGrowing, which keeps spare room. An
// empty vector leaves a store of zero bytes, so nothing may be drawn from the buffer that frame;
// the draws are skipped then because their counts are 0.
template <typename T>
void Stream(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan the old store so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), nullptr,
                 GL_STREAM_DRAW);
    if (!data.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(T)),
                        data.data());
    }
}

}  // namespace

// Everything the renderer owns, kept out of the header together with the GL types. `ready` is true
// only between a successful Initialize and Release, and the public methods that issue GL calls
// test it or, as Initialize does, set it.
struct GlRenderer::State {
    bool ready = false;
    bool gles = false;
    engine::RenderList list;
    engine::RenderStats stats;
    int screenWidth = 0;
    int screenHeight = 0;
    std::int64_t frames = 0;

    std::array<MeshProgram, gl::MeshVariant::Count> meshPrograms{};
    // Number of the pass being drawn, raised by DrawPass before its first mesh. It starts at 0
    // like each program's own stamp, so the first pass is 1 and no program can be mistaken for
    // already set up.
    std::uint64_t passStamp = 0;
    GLuint shadowProgram = 0, particleProgram = 0, skyProgram = 0, overlayProgram = 0,
           interfaceProgram = 0;
    GLint shadowViewProjection = -1, shadowStrength = -1;
    GLint particleViewProjection = -1, particleRight = -1, particleUp = -1, particleEye = -1,
          particleAdditive = -1;
    GLint skyInverse = -1, skyColor = -1, skyHorizon = -1;
    GLint overlayRect = -1, overlayTexture = -1, overlayColor = -1, overlayAdditive = -1;
    GLint interfaceScreenSize = -1, interfaceTexture = -1, interfaceDesaturate = -1;

    GLuint quadVertices = 0, quadIndices = 0;
    GLuint shadowVao = 0, particleVao = 0, screenVao = 0;
    // A triangle in the meshes' own layout, for the warm-up draws.
    engine::MeshPtr warmTriangle;
    GLuint instanceBuffer = 0, shadowBuffer = 0, particleBuffer = 0;
    GLuint whiteTexture = 0;
    GLuint interfaceVao = 0, interfaceVertices = 0, interfaceIndices = 0;
    // The current size of the interface's vertex store. It must follow the real allocation, since
    // StreamGrowing reads it as the size to allocate and writes back any growth.
    std::size_t interfaceVertexBytes = InterfaceVertexBytes;
    std::size_t interfaceIndexBytes = InterfaceIndexBytes;
    engine::UiDrawList interfaceList;

    // The raw pointers are lookup keys only. An address may be reused by a new object, so a hit is
    // confirmed through the weak pointer in the entry before it is trusted. Pointers to entries
    // survive insertions into an unordered_map, but not the erasing of that entry.
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes;
    std::unordered_map<const engine::Texture*, GpuTexture> textures;
    std::unordered_map<const engine::RenderTexture*, GpuTarget> targets;
    // Names already warned about, so a picture that is missing in a material drawn each frame is
    // logged once and not at every draw.
    std::set<std::string, std::less<>> missingTextures;

    // These vectors are members so that their memory is reused from frame to frame. Their contents
    // mean nothing between calls. pixelScratch serves both picture uploads and ReadPixels, so
    // neither may expect it to survive the other.
    std::vector<glm::mat4> instances;
    std::vector<ParticleInstance> particles;
    std::vector<Vertex> vertexScratch;
    std::vector<Vertex> weldedScratch;
    std::vector<std::uint32_t> indexScratch;
    std::unordered_map<Vertex, std::uint32_t, VertexBytesHash, VertexBytesEqual> weldScratch;
    std::vector<std::uint8_t> pixelScratch;
    std::vector<engine::MeshRenderer*> foundRenderers;
    // Mesh variants drawn so far, by variant, blending and render texture: a software renderer
    // builds its code for each such mix at its first draw.
    std::bitset<static_cast<std::size_t>(gl::MeshVariant::Count) * 4> meshVariantsDrawn;
    BatchLights batchLights;

    void Release();
    GpuMesh* MeshFor(const engine::MeshPtr& mesh);
    GLuint TextureFor(const std::string* path, bool logMissing);
    GLuint PictureFor(const engine::Texture* texture);
    GpuTarget* TargetFor(const engine::RenderTexturePtr& target);
    engine::Result<void> BuildMeshPrograms();
    void PackLights(const engine::RenderPass& pass, unsigned mask);
    MeshProgram& UseMeshProgram(const gl::MeshVariant& variant, const engine::RenderPass& pass,
                                const glm::mat4& viewProjection);
    void DrawSky(const glm::mat4& viewProjection);
    void DrawPass(const engine::RenderPass& pass);
    void DrawOverlays();
    void ClearScreen();
    void UploadChangedPictures();
    // Draws interfaceList, built for the screen's size.
    void DrawInterface();
    void Prune();
    void NoteVariantDrawn(const gl::MeshVariant& variant, bool transparent, bool toTarget);
    void WarmMeshVariants(bool toTarget);
    void WarmScreenPrograms();
};

// [Section] GPU resources
GpuMesh* GlRenderer::State::MeshFor(const engine::MeshPtr& mesh) {
    // A hit is returned as it is, a stale entry is deleted with its GL objects, and then the mesh
    // is built anew: expand to whole vertices, weld equal ones, upload. The caller must pass a
    // mesh that is not null, because the counts are read through the pointer.
    const engine::Mesh* key = mesh.get();
    auto found = meshes.find(key);
    if (found != meshes.end()) {
        // Meshes are built once by the content; one rebuilt to another size
        // (or a new mesh at the address of a freed one) is uploaded afresh.
        if (found->second.source.lock() == mesh &&
            found->second.vertexCount == mesh->positions.size() &&
            static_cast<std::size_t>(found->second.indexCount) == mesh->indices.size()) {
            return &found->second;
        }
        glDeleteVertexArrays(1, &found->second.vao);
        glDeleteBuffers(1, &found->second.vertices);
        glDeleteBuffers(1, &found->second.indices);
        meshes.erase(found);
    }
    const engine::Mesh& source = *mesh;
    // Brings the separate arrays into one. Normals, uvs and colours may be shorter than positions;
    // a vertex without them gets an upward normal, uv 0 and opaque white.
    vertexScratch.resize(source.positions.size());
    for (std::size_t i = 0; i < source.positions.size(); ++i) {
        vertexScratch[i] = {source.positions[i],
                            i < source.normals.size() ? source.normals[i] : glm::vec3(0, 1, 0),
                            i < source.uvs.size() ? source.uvs[i] : glm::vec2(0.0f),
                            i < source.colors.size() ? source.colors[i] : glm::vec4(1.0f)};
    }
    weldScratch.clear();
    weldedScratch.clear();
    indexScratch.resize(source.indices.size());
    // With no positions at all, one vertex at the origin is put in, so that the fallback to index
    // 0 below still has something to read.
    if (vertexScratch.empty()) {
        vertexScratch.push_back(
            {glm::vec3(0.0f), glm::vec3(0, 1, 0), glm::vec2(0.0f), glm::vec4(1.0f)});
    }
    bool badIndex = false;
    for (std::size_t i = 0; i < source.indices.size(); ++i) {
        std::uint32_t index = source.indices[i];
        if (index >= vertexScratch.size()) {
            badIndex = true;
            index = 0;  // a degenerate corner rather than a read past the vertices
        }
        const Vertex& vertex = vertexScratch[index];
        // The map remembers where each distinct vertex went. Six flat quad corners A B C A C D
        // come out as four vertices with indices 0 1 2 0 2 3. Walking the indices rather than the
        // vertices also leaves out vertices that no index uses.
        const auto [at, added] =
            weldScratch.try_emplace(vertex, static_cast<std::uint32_t>(weldedScratch.size()));
        if (added) {
            weldedScratch.push_back(vertex);
        }
        indexScratch[i] = at->second;
    }
    if (badIndex) {
        engine::Log::Warning("render: mesh \"{}\" has indices past its {} vertices", source.Name(),
                             source.positions.size());
    }
    GpuMesh gpu;
    gpu.source = mesh;
    // Welding changes what the indices point to, not how many there are, so the source's count
    // serves both for drawing and for the comparison at the next lookup.
    gpu.indexCount = static_cast<GLsizei>(source.indices.size());
    gpu.vertexCount = source.positions.size();
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(weldedScratch.size() * sizeof(Vertex)),
                 weldedScratch.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glGenBuffers(1, &gpu.indices);
    // The element buffer binding is recorded in the vertex array, so this has to happen while
    // gpu.vao is bound. Drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexScratch.size() * sizeof(std::uint32_t)),
                 indexScratch.data(), GL_STATIC_DRAW);
    // Attributes 4 to 7 read the shared instance buffer, not this mesh's own. The offset of 0 is
    // provisional: DrawPass sets it again for each batch.
    EnableModelAttributes();
    SetModelAttributes(instanceBuffer, 0);
    glBindVertexArray(0);
    ++stats.meshUploads;
    // The pointer stays good until this entry is erased, by Prune or by a later MeshFor that finds
    // it stale. Prune runs after a frame's draws, so it does not pull an entry away in the middle
    // of a pass.
    return &meshes.emplace(key, std::move(gpu)).first->second;
}

// Resolves a material's picture name to a GL texture, with the white picture for no name or an
// unregistered one. Callers compare the result with whiteTexture to choose the mesh variant
// without a main picture, so a missing picture also selects the plain variant. Warm-up and early
// uploads pass false for logMissing and leave the warning to the real draw.
GLuint GlRenderer::State::TextureFor(const std::string* path, bool logMissing) {
    if (path == nullptr) {
        return whiteTexture;
    }
    const engine::TexturePtr texture = engine::Textures::GetShared(*path);
    if (!texture) {
        if (logMissing && missingTextures.find(*path) == missingTextures.end()) {
            missingTextures.emplace(*path);
            engine::Log::Warning("render: picture \"{}\" is not registered; drawing white", *path);
        }
        return whiteTexture;
    }
    return PictureFor(texture.get());
}

// Takes one of four ways: white for a null or invalid picture, the colour texture of a render
// texture's target, the cached copy when the version still matches, or an upload. An upload
// refills the old store if picture and size are the same, and otherwise makes a new one. Uploading
// leaves the texture bound on the active unit, so callers bind what they need after this returns.
GLuint GlRenderer::State::PictureFor(const engine::Texture* texture) {
    if (texture == nullptr || !texture->IsValid()) {
        return whiteTexture;
    }
    if (texture->renderTexture) {
        GpuTarget* target = TargetFor(texture->renderTexture);
        return target != nullptr ? target->color : whiteTexture;
    }
    // Creates an empty entry on a miss; its id of 0 is what marks it as not uploaded yet.
    GpuTexture& gpu = textures[texture];
    // A picture freed and a new one made at its address has an expired owner here.
    if (gpu.id != 0 && gpu.version == texture->Version() && (!gpu.owned || !gpu.source.expired())) {
        return gpu.id;
    }
    if (gpu.id == 0) {
        glGenTextures(1, &gpu.id);
    }
    // Must be worked out before the lines below overwrite the old owner and size. A picture with
    // no shared owner locks to null and so does not match, which sends it through the full upload
    // whenever its version changes.
    const bool sameStore = gpu.source.lock().get() == texture && gpu.width == texture->width &&
                           gpu.height == texture->height;
    gpu.source = texture->weak_from_this();
    gpu.owned = !gpu.source.expired();
    gpu.version = texture->Version();
    gpu.width = texture->width;
    gpu.height = texture->height;
    // Pictures are stored top row first; GL's first row is the bottom (v = 0).
    const std::size_t rowBytes = static_cast<std::size_t>(texture->width) * 4u;
    // Turns the rows over: with a height of 4, row 0 of the scratch comes from picture row 3. The
    // copy reads width * 4 bytes for each row, so rgba must hold width * height * 4 bytes.
    pixelScratch.resize(texture->rgba.size());
    for (int row = 0; row < texture->height; ++row) {
        std::memcpy(
            pixelScratch.data() + static_cast<std::size_t>(row) * rowBytes,
            texture->rgba.data() + static_cast<std::size_t>(texture->height - 1 - row) * rowBytes,
            rowBytes);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (sameStore) {
        // Changed in place: refill the same store where it changed. Its mipmaps would have to
        // be built again from the whole picture at every change, so it goes without them (such
        // pictures are drawn about their own size).
        int first = 0;
        int last = texture->height - 1;
        // `uploaded` is empty until the first change in place, so that change sends the whole
        // picture and later ones can compare. If rows 40 and 44 of 100 differ, first stops at 40
        // and last at 44, and five rows go up, the equal ones between them included.
        if (gpu.uploaded.size() == pixelScratch.size()) {
            while (first <= last &&
                   std::memcmp(pixelScratch.data() + static_cast<std::size_t>(first) * rowBytes,
                               gpu.uploaded.data() + static_cast<std::size_t>(first) * rowBytes,
                               rowBytes) == 0) {
                ++first;
            }
            while (last >= first &&
                   std::memcmp(pixelScratch.data() + static_cast<std::size_t>(last) * rowBytes,
                               gpu.uploaded.data() + static_cast<std::size_t>(last) * rowBytes,
                               rowBytes) == 0) {
                --last;
            }
        }
        // If no row differs, first has run past last and nothing is sent, although the version was
        // new.
        if (first <= last) {
            const std::size_t offset = static_cast<std::size_t>(first) * rowBytes;
            const std::size_t bytes = static_cast<std::size_t>(last - first + 1) * rowBytes;
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, texture->width, last - first + 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, pixelScratch.data() + offset);
            ++stats.textureUploads;
            stats.textureUploadBytes += static_cast<long long>(bytes);
        }
        // Kept even when only some rows were sent, because the next comparison must be against the
        // whole picture as the GPU now has it.
        gpu.uploaded = pixelScratch;
        if (!gpu.changesInPlace) {
            gpu.changesInPlace = true;
            // The mipmaps built at the full upload still show the old picture. Without this switch
            // of filter, a shrunken draw would sample them. It is a setting of the texture object,
            // so once is enough.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        return gpu.id;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixelScratch.data());
    ++stats.textureUploads;
    stats.textureUploadBytes += static_cast<long long>(texture->rgba.size());
    // A new store starts the history afresh: mipmaps are used again, and the kept copy of the rows
    // is given back, since most pictures need no comparison later. shrink_to_fit is there because
    // clear alone keeps the memory.
    gpu.changesInPlace = false;
    gpu.uploaded.clear();
    gpu.uploaded.shrink_to_fit();
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gpu.id;
}

// Returns the cached framebuffer while owner and size match. Otherwise it allocates colour and
// depth storage at the new size, under the old GL names if there were any. Width and height are
// read from the render texture at each call, so resizing it takes effect at its next use.
GpuTarget* GlRenderer::State::TargetFor(const engine::RenderTexturePtr& target) {
    GpuTarget& gpu = targets[target.get()];
    if (gpu.framebuffer != 0 && gpu.source.lock() == target && gpu.width == target->width &&
        gpu.height == target->height) {
        return &gpu;
    }
    if (gpu.framebuffer == 0) {
        glGenFramebuffers(1, &gpu.framebuffer);
        glGenTextures(1, &gpu.color);
        glGenRenderbuffers(1, &gpu.depth);
    }
    ++stats.renderTargetsMade;
    gpu.source = target;
    gpu.width = target->width;
    gpu.height = target->height;
    glBindTexture(GL_TEXTURE_2D, gpu.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gpu.width, gpu.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, gpu.width, gpu.height);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves the screen's framebuffer bound after making a target, but the cached way out above
    // touches no binding. Callers that want to draw into the target therefore bind it themselves.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Error("render: a {}x{} render texture cannot be drawn into (status 0x{:x})",
                           gpu.width, gpu.height, status);
        return nullptr;
    }
    return &gpu;
}

// Drops GPU copies whose engine object is gone. Pictures without a shared owner go too, since
// there is no way to tell whether they still exist; one still in use is uploaded again at its next
// draw. The warm-up triangle stays, because State holds its mesh.
void GlRenderer::State::Prune() {
    std::erase_if(meshes, [](auto& entry) {
        if (!entry.second.source.expired()) {
            return false;
        }
        glDeleteVertexArrays(1, &entry.second.vao);
        glDeleteBuffers(1, &entry.second.vertices);
        glDeleteBuffers(1, &entry.second.indices);
        return true;
    });
    std::erase_if(textures, [](auto& entry) {
        if (entry.second.owned && !entry.second.source.expired()) {
            return false;
        }
        glDeleteTextures(1, &entry.second.id);
        return true;
    });
    std::erase_if(targets, [](auto& entry) {
        if (!entry.second.source.expired()) {
            return false;
        }
        glDeleteFramebuffers(1, &entry.second.framebuffer);
        glDeleteTextures(1, &entry.second.color);
        glDeleteRenderbuffers(1, &entry.second.depth);
        return true;
    });
}

// Also used when Initialize fails half way. GL ignores the name 0 when deleting buffers, vertex
// arrays and textures, so objects not yet made do no harm. Names are set back to 0 afterwards,
// which lets a later Initialize start clean and makes a second Release harmless.
void GlRenderer::State::Release() {
    for (auto& [key, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
    }
    meshes.clear();
    for (auto& [key, gpu] : textures) {
        glDeleteTextures(1, &gpu.id);
    }
    textures.clear();
    for (auto& [key, gpu] : targets) {
        glDeleteFramebuffers(1, &gpu.framebuffer);
        glDeleteTextures(1, &gpu.color);
        glDeleteRenderbuffers(1, &gpu.depth);
    }
    targets.clear();
    for (MeshProgram& program : meshPrograms) {
        if (program.id != 0) {
            glDeleteProgram(program.id);
        }
        program = {};
    }
    for (GLuint program :
         {shadowProgram, particleProgram, skyProgram, overlayProgram, interfaceProgram}) {
        if (program != 0) {
            glDeleteProgram(program);
        }
    }
    shadowProgram = particleProgram = skyProgram = overlayProgram = interfaceProgram = 0;
    const std::array<GLuint, 7> buffers{quadVertices,    quadIndices,    instanceBuffer,
                                        shadowBuffer,    particleBuffer, interfaceVertices,
                                        interfaceIndices};
    glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    const std::array<GLuint, 4> arrays{shadowVao, particleVao, screenVao, interfaceVao};
    glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
    glDeleteTextures(1, &whiteTexture);
    quadVertices = quadIndices = instanceBuffer = shadowBuffer = particleBuffer = 0;
    interfaceVertices = interfaceIndices = 0;
    shadowVao = particleVao = screenVao = interfaceVao = whiteTexture = 0;
    interfaceVertexBytes = InterfaceVertexBytes;
    interfaceIndexBytes = InterfaceIndexBytes;
    ready = false;
}

// [Section] Initialize
GlRenderer::GlRenderer() : _state(std::make_unique<State>()) {}

// Frees GL objects if Shutdown was not called before, so the context must still be current when
// the renderer is destroyed.
GlRenderer::~GlRenderer() {
    Shutdown();
}

engine::Result<void> GlRenderer::Initialize() {
    State& s = *_state;
    if (s.ready) {
        return {};
    }
    // glGetString gives null when no context is current, which makes it the first thing to ask
    // before any other GL call.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        return engine::Fail("render: no current OpenGL context");
    }
    s.gles = std::string_view(version).find("OpenGL ES") != std::string_view::npos;
    // epoxy gives major * 10 + minor, so 3.3 is 33 and ES 3.0 is 30. The two kinds need different
    // limits, which is why gles is settled first.
    const int glVersion = epoxy_gl_version();
    if ((s.gles && glVersion < 30) || (!s.gles && glVersion < 33)) {
        return engine::Fail(
            fmt::format("render: OpenGL {} found (\"{}\"); 3.3 core or ES 3.0 is needed",
                        glVersion / 10.0, version));
    }
    struct ProgramSource {
        GLuint* program;
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    // Pairs each program with the member that receives it. The handle is stored as soon as it is
    // built, so if a later one fails, Release finds the earlier ones and deletes them.
    const std::array<ProgramSource, 5> sources{{
        {&s.shadowProgram, "shadow", gl::ShadowVertex, gl::ShadowFragment},
        {&s.particleProgram, "particle", gl::ParticleVertex, gl::ParticleFragment},
        {&s.skyProgram, "sky", gl::SkyVertex, gl::SkyFragment},
        {&s.overlayProgram, "overlay", gl::ScreenVertex, gl::OverlayFragment},
        {&s.interfaceProgram, "interface", gl::InterfaceVertex, gl::InterfaceFragment},
    }};
    for (const ProgramSource& source : sources) {
        const auto program = gl::BuildProgram(s.gles, source.name, source.vertex, source.fragment);
        if (!program) {
            s.Release();
            return engine::Fail("render: " + program.Error());
        }
        *source.program = program.Value();
    }
    if (const auto built = s.BuildMeshPrograms(); !built) {
        s.Release();
        return engine::Fail("render: " + built.Error());
    }
    // A uniform the shader does not use is reported as -1, and glUniform calls ignore that
    // location, so these lookups need no check.
    s.shadowViewProjection = glGetUniformLocation(s.shadowProgram, "uViewProjection");
    s.shadowStrength = glGetUniformLocation(s.shadowProgram, "uStrength");
    s.particleViewProjection = glGetUniformLocation(s.particleProgram, "uViewProjection");
    s.particleRight = glGetUniformLocation(s.particleProgram, "uCameraRight");
    s.particleUp = glGetUniformLocation(s.particleProgram, "uCameraUp");
    s.particleEye = glGetUniformLocation(s.particleProgram, "uEye");
    s.particleAdditive = glGetUniformLocation(s.particleProgram, "uAdditive");
    s.skyInverse = glGetUniformLocation(s.skyProgram, "uInverseViewProjection");
    s.skyColor = glGetUniformLocation(s.skyProgram, "uSkyColor");
    s.skyHorizon = glGetUniformLocation(s.skyProgram, "uHorizonColor");
    s.overlayRect = glGetUniformLocation(s.overlayProgram, "uRect");
    s.overlayTexture = glGetUniformLocation(s.overlayProgram, "uTexture");
    s.overlayColor = glGetUniformLocation(s.overlayProgram, "uColor");
    s.overlayAdditive = glGetUniformLocation(s.overlayProgram, "uAdditive");
    s.interfaceScreenSize = glGetUniformLocation(s.interfaceProgram, "uScreenSize");
    s.interfaceTexture = glGetUniformLocation(s.interfaceProgram, "uTexture");
    s.interfaceDesaturate = glGetUniformLocation(s.interfaceProgram, "uDesaturate");
    // A sampler's unit number is kept in the program object, so setting it once here holds for
    // each later draw; both programs read unit 0.
    glUseProgram(s.overlayProgram);
    glUniform1i(s.overlayTexture, 0);
    glUseProgram(s.interfaceProgram);
    glUniform1i(s.interfaceTexture, 0);
    glUseProgram(0);

    // The unit quad in x, z (-0.5..0.5) that shadows, particles and screen quads share.
    const std::array<glm::vec3, 4> quad{glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 0.0f, -0.5f),
                                        glm::vec3(0.5f, 0.0f, 0.5f), glm::vec3(-0.5f, 0.0f, 0.5f)};
    // Two triangles over the four corners, as 16-bit indices. Draws of this quad must therefore
    // pass GL_UNSIGNED_SHORT, whereas meshes and the interface use 32-bit indices and
    // GL_UNSIGNED_INT.
    const std::array<std::uint16_t, 6> quadIndices{0, 1, 2, 0, 2, 3};
    glGenBuffers(1, &s.quadVertices);
    glBindBuffer(GL_ARRAY_BUFFER, s.quadVertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &s.quadIndices);
    glGenBuffers(1, &s.instanceBuffer);
    glGenBuffers(1, &s.shadowBuffer);
    glGenBuffers(1, &s.particleBuffer);
    for (GLuint* vao : {&s.shadowVao, &s.particleVao, &s.screenVao}) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.quadVertices);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIndices);
        // The three vertex arrays share one index buffer, which needs its data only once. It is
        // filled inside the loop because in a core profile an element buffer is bound through a
        // vertex array, and the shadow one comes first.
        if (vao == &s.shadowVao) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices.data(),
                         GL_STATIC_DRAW);
        }
    }
    // Shadows are instanced by a full matrix like meshes, but from a buffer of their own. DrawPass
    // moves the offset to each pass's first shadow.
    glBindVertexArray(s.shadowVao);
    EnableModelAttributes();
    SetModelAttributes(s.shadowBuffer, 0);
    // Has positions and indices only; MeshFor fills in the other attributes. Going through the
    // ordinary mesh path gives the warm-up draws the same vertex layout as real ones.
    s.warmTriangle = std::make_shared<engine::Mesh>("warm-up");
    s.warmTriangle->positions = {glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f),
                                 glm::vec3(0.0f, 1.0f, 0.0f)};
    s.warmTriangle->indices = {0, 1, 2};
    glBindVertexArray(s.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleBuffer);
    const std::array<std::pair<GLint, std::size_t>, 3> particleAttributes{
        {{4, offsetof(ParticleInstance, positionSize)},
         {4, offsetof(ParticleInstance, color)},
         {3, offsetof(ParticleInstance, stretch)}}};
    // Particles use attributes 4 to 6, beside the quad's corner in attribute 0. The divisor of 1
    // applies each record to one whole quad. DrawPass repeats the pointers with an offset for each
    // blend range.
    for (GLuint i = 0; i < particleAttributes.size(); ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
        glVertexAttribPointer(4 + i, particleAttributes[i].first, GL_FLOAT, GL_FALSE,
                              sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(particleAttributes[i].second));
    }

    // The interface's vertices (engine::UiVertex) and indices, streamed each frame.
    glGenVertexArrays(1, &s.interfaceVao);
    glBindVertexArray(s.interfaceVao);
    glGenBuffers(1, &s.interfaceVertices);
    glBindBuffer(GL_ARRAY_BUFFER, s.interfaceVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.interfaceVertexBytes), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(engine::UiVertex),
                          reinterpret_cast<const void*>(offsetof(engine::UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(engine::UiVertex),
                          reinterpret_cast<const void*>(offsetof(engine::UiVertex, uv)));
    // Red in the low byte: on a little-endian machine the bytes lie r, g, b, a.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::UiVertex),
                          reinterpret_cast<const void*>(offsetof(engine::UiVertex, color)));
    glGenBuffers(1, &s.interfaceIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.interfaceIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.interfaceIndexBytes), nullptr,
                 GL_STREAM_DRAW);
    glBindVertexArray(0);

    // One opaque white pixel that stands for no picture. Its id is also the test for that: a mesh
    // whose main texture equals it is drawn with the variant that has no main picture.
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    glGenTextures(1, &s.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    s.instances.reserve(8192);
    s.particles.reserve(8192);
    // GL holds an error until it is asked for, so this single check at the end covers the setup
    // calls above.
    const GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) {
        s.Release();
        return engine::Fail(fmt::format("render: OpenGL error 0x{:x} while setting up", glError));
    }
    engine::Log::Info("render: {} ({}), GLSL {}", version,
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                      s.gles ? "ES 3.00" : "330 core");
    s.ready = true;
    return {};
}

void GlRenderer::Shutdown() {
    if (_state && _state->ready) {
        _state->Release();
    }
}

// [Section] Prepare
void GlRenderer::State::NoteVariantDrawn(const gl::MeshVariant& variant, bool transparent,
                                         bool toTarget) {
    // Four bits for each variant: +2 for blended, +1 for a render texture. Variant index 5,
    // blended and on the screen, is 5 * 4 + 2 = 22. WarmMeshVariants uses the same formula, and
    // the two must stay alike or warmed mixes would be counted as new.
    const auto bit =
        static_cast<std::size_t>(variant.Index() * 4 + (transparent ? 2 : 0) + (toTarget ? 1 : 0));
    if (!meshVariantsDrawn.test(bit)) {
        meshVariantsDrawn.set(bit);
        // Counts only mixes that were not warmed up, so a nonzero value in a frame shows that a
        // mix met its first draw there.
        ++stats.shaderFirstDraws;
    }
}

void GlRenderer::State::WarmMeshVariants(bool toTarget) {
    // One draw of each variant at every light count, with each blending: the plain ones
    // (most of the world) on the quad, those with pictures with the scene's own pictures,
    // whose kind (size, wrapping) is part of what the code is built for. The view is all
    // zeros, so nothing reaches a pixel; the software renderer builds its code all the same.
    const bool fog = engine::RenderSettings::fog && engine::RenderSettings::fogStartFraction < 1.0f;
    const glm::mat4 nowhere(0.0f);
    // Draws one picture and blending mix at each light count, skipping those already marked. It
    // sets blending and depth writes as a pass would, since that state is part of what is being
    // warmed. It does not raise shaderFirstDraws, which is kept for draws within frames.
    const auto warm = [&](bool transparent, bool decal, GLuint mainTexture, GLuint decalTexture,
                          GLuint vao, GLsizei indexCount) {
        if (transparent) {
            glEnable(GL_BLEND);
            BlendOver();
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, decalTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mainTexture);
        glBindVertexArray(vao);
        for (int lights = 0; lights <= MaxPointLights; ++lights) {
            const gl::MeshVariant variant{lights, mainTexture != whiteTexture, decal, fog};
            const auto bit = static_cast<std::size_t>(variant.Index() * 4 + (transparent ? 2 : 0) +
                                                      (toTarget ? 1 : 0));
            if (meshVariantsDrawn.test(bit)) {
                continue;
            }
            meshVariantsDrawn.set(bit);
            MeshProgram& program = meshPrograms[static_cast<std::size_t>(variant.Index())];
            glUseProgram(program.id);
            program.passStamp = 0;  // the next pass sets its own view
            glUniformMatrix4fv(program.uniforms.viewProjection, 1, GL_FALSE,
                               glm::value_ptr(nowhere));
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    };
    const GpuMesh* triangle = MeshFor(warmTriangle);
    // DrawPass leaves a mesh's matrix pointers at the offset of its last batch, while Prepare has
    // just cut the instance buffer down to one matrix. Pointing back to offset 0 keeps the single
    // instance inside the buffer.
    glBindVertexArray(triangle->vao);
    SetModelAttributes(instanceBuffer, 0);
    for (const bool transparent : {false, true}) {
        warm(transparent, false, whiteTexture, whiteTexture, triangle->vao, 3);
    }
    for (const engine::MeshRenderer* renderer : foundRenderers) {
        const engine::Material& material = *renderer->material();
        const bool decal = material.IsKeywordEnabled("_HASDECAL");
        const GLuint mainTexture = TextureFor(material.GetTexture("_MainTex"), false);
        // Without a main picture or a decal the material needs only the plain variants, which the
        // triangle has just covered.
        if (mainTexture == whiteTexture && !decal) {
            continue;
        }
        const GLuint decalTexture =
            decal ? TextureFor(material.GetTexture("_DecalTex"), false) : whiteTexture;
        const GpuMesh* gpu = MeshFor(renderer->mesh);
        glBindVertexArray(gpu->vao);
        SetModelAttributes(instanceBuffer, 0);
        // One triangle of the mesh is enough, since the zero view lets nothing reach a pixel.
        // Blending is guessed from the material because no batch exists yet: a colour alpha such
        // as 0.5, or the _OPPONENT keyword, counts as see-through.
        warm(material.color.a < 0.999f || material.IsKeywordEnabled("_OPPONENT"), decal,
             mainTexture, decalTexture, gpu->vao, std::min<GLsizei>(gpu->indexCount, 3));
    }
}

void GlRenderer::State::WarmScreenPrograms() {
    // The sky, blob shadows, both particle blends, lens overlays and the interface, each once
    // with the state it draws with, on a corner pixel the first frame clears.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram);
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
    glBindVertexArray(screenVao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glEnable(GL_BLEND);
    BlendOver();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glUseProgram(shadowProgram);
    // A matrix of zeros sends each corner to the same point, so the shadow and particle quads
    // cover nothing while their programs still run with the blending and offset they draw with.
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(glm::mat4(0.0f)));
    glBindVertexArray(shadowVao);
    SetModelAttributes(shadowBuffer, 0);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glUseProgram(particleProgram);
    glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, glm::value_ptr(glm::mat4(0.0f)));
    glBindVertexArray(particleVao);
    for (int additive = 0; additive < 2; ++additive) {
        if (additive == 1) {
            BlendAdd();
        } else {
            BlendOver();
        }
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 1);
    }
    glDisable(GL_DEPTH_TEST);
    glUseProgram(overlayProgram);
    // A rectangle of zeros for the overlay, drawn once for each of the two blends that
    // DrawOverlays can choose.
    glUniform4f(overlayRect, 0.0f, 0.0f, 0.0f, 0.0f);
    glBindVertexArray(screenVao);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    for (int additive = 0; additive < 2; ++additive) {
        if (additive == 1) {
            BlendAdd();
        } else {
            BlendOver();
        }
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisable(GL_BLEND);
    // glClear leaves the depth buffer alone while depth writes are off, so they are turned on
    // again before returning.
    glDepthMask(GL_TRUE);
}

void GlRenderer::Prepare(int widthPx, int heightPx) {
    State& s = *_state;
    if (!s.ready) {
        return;
    }
    // Every mesh and picture of the loaded scenes goes up now, the hidden ones too (lights that
    // come on at night, a stop light, a crash's parts), and the interface lays its texts out so
    // the glyph atlas holds them before its first upload.
    s.foundRenderers.clear();
    engine::SceneManager::ActiveScene().FindComponents(s.foundRenderers, true);
    engine::SceneManager::SurvivingScene().FindComponents(s.foundRenderers, true);
    // WarmMeshVariants follows mesh and material without checking them, so renderers lacking
    // either must go here, along with empty meshes and objects on their way out.
    std::erase_if(s.foundRenderers, [](const engine::MeshRenderer* renderer) {
        return !renderer->mesh || renderer->material() == nullptr ||
               renderer->mesh->indices.empty() || renderer->IsBeingDestroyed();
    });
    // Called for their effect on the caches; the returned handles are not needed here. Missing
    // pictures are not logged, since a hidden object may never be drawn.
    for (const engine::MeshRenderer* renderer : s.foundRenderers) {
        s.MeshFor(renderer->mesh);
        const engine::Material& material = *renderer->material();
        s.TextureFor(material.GetTexture("_MainTex"), false);
        s.TextureFor(material.GetTexture("_DecalTex"), false);
    }
    const glm::mat4 identity(1.0f);
    // The warm-up draws use one instance each, so each buffer gets one record: an identity matrix
    // for meshes and shadows, zeros for a particle. RenderFrame replaces these stores with real
    // data.
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(identity), glm::value_ptr(identity), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, s.shadowBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(identity), glm::value_ptr(identity), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleBuffer);
    const ParticleInstance particle{};
    glBufferData(GL_ARRAY_BUFFER, sizeof(particle), &particle, GL_STREAM_DRAW);
    s.PictureFor(engine::Font::Atlas().get());

    // On the screen, in one corner; then into a small picture like the mirrors' (render
    // textures have a format of their own, and their own code).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    s.WarmMeshVariants(false);
    s.WarmScreenPrograms();
    // Render textures are warmed only from the quality level at which mirror cameras are used;
    // below it the work would go to mixes that mirrors do not draw.
    if (s.list.Quality() >= engine::RenderList::MirrorCamerasFromQuality) {
        const auto sample = std::make_shared<engine::RenderTexture>();
        sample->width = 4;
        sample->height = 4;
        if (const GpuTarget* target = s.TargetFor(sample)) {
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glViewport(0, 0, sample->width, sample->height);
            glEnable(GL_DEPTH_TEST);
            s.WarmMeshVariants(true);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Its GPU copy goes at the next prune.
    }
    // The interface as it stands, over what the first frame clears.
    if (widthPx > 0 && heightPx > 0) {
        // DrawInterface takes its viewport and the shader's screen size from these, so they must
        // be set before it, to the same size the list is built for.
        s.screenWidth = widthPx;
        s.screenHeight = heightPx;
        s.interfaceList.Build(widthPx, heightPx);
        s.DrawInterface();
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    // These are raw pointers into the scenes and could dangle once objects are destroyed, so they
    // are not kept beyond this call.
    s.foundRenderers.clear();
}

void GlRenderer::SetQuality(int level) {
    _state->list.SetQuality(level);
}

int GlRenderer::Quality() const {
    return _state->list.Quality();
}

engine::RenderStats GlRenderer::LastStats() const {
    return _state->stats;
}

const engine::UiDrawList& GlRenderer::LastInterface() const {
    return _state->interfaceList;
}

// [Section] Frame
void GlRenderer::RenderFrame(int widthPx, int heightPx) {
    State& s = *_state;
    if (!s.ready || widthPx <= 0 || heightPx <= 0) {
        return;
    }
    s.screenWidth = widthPx;
    s.screenHeight = heightPx;
    // Counters start from zero here, so uploads made by Prepare are not counted in the first
    // frame. An early return above leaves the last frame's numbers standing.
    s.stats = {};
    // Both lists must be built before UploadChangedPictures, which walks their batches to find the
    // pictures in use.
    s.list.Build(widthPx, heightPx, engine::Time::deltaTime());
    s.interfaceList.Build(widthPx, heightPx);
    s.UploadChangedPictures();

    // Every pass's instances go up in one buffer; batches point into it.
    s.instances.clear();
    // Keeps the order of Items, so a batch's firstItem is also the index of its first matrix in
    // the buffer. Sorting or skipping here would give meshes the wrong matrices.
    for (const engine::DrawItem& item : s.list.Items()) {
        s.instances.push_back(item.model);
    }
    Stream(s.instanceBuffer, s.instances);
    Stream(s.shadowBuffer, s.list.Shadows());
    s.particles.clear();
    for (const engine::BillboardParticle& particle : s.list.Particles()) {
        s.particles.push_back(
            {glm::vec4(particle.position, particle.size), particle.color, particle.stretch});
    }
    Stream(s.particleBuffer, s.particles);

    glDisable(GL_CULL_FACE);  // content is built with either winding; see Camera::ViewMatrix
    glDisable(GL_SCISSOR_TEST);
    bool screenDrawn = false;
    // Passes run in the list's order. One without a target draws to the screen; if there is none,
    // ClearScreen below takes over that job.
    for (const engine::RenderPass& pass : s.list.Passes()) {
        s.DrawPass(pass);
        screenDrawn = screenDrawn || pass.target == nullptr;
    }
    if (!screenDrawn) {
        s.ClearScreen();
    }
    s.DrawOverlays();
    s.DrawInterface();
    glBindVertexArray(0);
    glUseProgram(0);

    // Only these three figures come from the list's plan. Draw calls, triangles and uploads were
    // counted while drawing.
    const engine::RenderStats planned = s.list.Stats();
    s.stats.cameras = planned.cameras;
    s.stats.objects = planned.objects;
    s.stats.particles = planned.particles;
    // The count is raised first, so the first prune comes at the end of frame 300. By then the
    // frame's draws are issued, and no pointer into the caches is still in use.
    if (++s.frames % PruneEveryFrames == 0) {
        s.Prune();
    }
}

// A picture changed in place (a dashboard's digits, letters joining the glyph atlas) goes up
// before the frame draws anything: replaced while the frame's draws use it, the software renderer
// would first finish drawing all of them and wait for it.
void GlRenderer::State::UploadChangedPictures() {
    // Nothing is logged here, because DrawPass asks for the same pictures again and reports a
    // missing one then. Pictures that did not change are only looked up.
    for (const engine::DrawBatch& batch : list.Batches()) {
        TextureFor(batch.material->GetTexture("_MainTex"), false);
        if (batch.material->IsKeywordEnabled("_HASDECAL")) {
            TextureFor(batch.material->GetTexture("_DecalTex"), false);
        }
    }
    for (const engine::UiBatch& batch : interfaceList.Batches()) {
        // An interface picture backed by a render texture has no pixels to upload; DrawInterface
        // resolves it after the passes.
        if (batch.texture != nullptr && !batch.texture->renderTexture) {
            PictureFor(batch.texture);
        }
    }
}

// [Section] Mesh programs
engine::Result<void> GlRenderer::State::BuildMeshPrograms() {
    // Every variant is built up front (a few milliseconds each), so no ride frame waits for a
    // compile; the software renderer's own code for a variant comes at its first draw, which
    // Prepare brings forward to before the ride.
    for (int lights = 0; lights <= MaxPointLights; ++lights) {
        // The three low bits stand for main picture (4), decal (2) and fog (1). Flags 5 gives a
        // variant with a picture and fog but no decal. Eight mixes for each light count, from 0 to
        // MaxPointLights, make up the full set.
        for (int flags = 0; flags < 8; ++flags) {
            const gl::MeshVariant variant{lights, (flags & 4) != 0, (flags & 2) != 0,
                                          (flags & 1) != 0};
            const auto built = gl::BuildProgram(gles, "mesh", gl::MeshVertex, gl::MeshFragment,
                                                gl::MeshDefines(variant));
            if (!built) {
                return engine::Fail(built.Error());
            }
            MeshProgram& program = meshPrograms[static_cast<std::size_t>(variant.Index())];
            const GLuint m = built.Value();
            // Stored at once, so that if a later variant fails, Initialize's call to Release
            // deletes the ones already built.
            program.id = m;
            // The order must follow the fields of MeshUniforms. For the three arrays the location
            // of element [0] is asked for, and DrawPass uploads several elements from there with
            // one call.
            program.uniforms = {glGetUniformLocation(m, "uViewProjection"),
                                glGetUniformLocation(m, "uColor"),
                                glGetUniformLocation(m, "uMainTex"),
                                glGetUniformLocation(m, "uDecalTex"),
                                glGetUniformLocation(m, "uGlow"),
                                glGetUniformLocation(m, "uOpacity"),
                                glGetUniformLocation(m, "uAmbient"),
                                glGetUniformLocation(m, "uSunDirection"),
                                glGetUniformLocation(m, "uSunColor"),
                                glGetUniformLocation(m, "uEye"),
                                glGetUniformLocation(m, "uFogColor"),
                                glGetUniformLocation(m, "uFogRange"),
                                glGetUniformLocation(m, "uPointPositionRange[0]"),
                                glGetUniformLocation(m, "uPointColor[0]"),
                                glGetUniformLocation(m, "uPointSpot[0]")};
            glUseProgram(m);
            glUniform1i(program.uniforms.mainTex, 0);
            glUniform1i(program.uniforms.decalTex, 1);
        }
    }
    glUseProgram(0);
    return {};
}

// Makes a variant current and, on its first use in a pass, gives it that pass's view, light and
// fog. Uniforms belong to a program, so values set on one variant do not reach another.
// RenderSettings must not change during a pass, or variants first used later would be lit
// differently.
MeshProgram& GlRenderer::State::UseMeshProgram(const gl::MeshVariant& variant,
                                               const engine::RenderPass& pass,
                                               const glm::mat4& viewProjection) {
    MeshProgram& program = meshPrograms[static_cast<std::size_t>(variant.Index())];
    glUseProgram(program.id);
    if (program.passStamp == passStamp) {
        return program;
    }
    program.passStamp = passStamp;
    const MeshUniforms& u = program.uniforms;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(u.ambient, 1, glm::value_ptr(engine::RenderSettings::ambientColor));
    // Normalising a zero vector divides by zero, so an unset direction becomes straight down.
    const glm::vec3 sun = glm::length(engine::RenderSettings::sunDirection) > 0.0f
                              ? glm::normalize(engine::RenderSettings::sunDirection)
                              : glm::vec3(0.0f, -1.0f, 0.0f);
    glUniform3fv(u.sunDirection, 1, glm::value_ptr(sun));
    const glm::vec3 sunColor =
        engine::RenderSettings::sunColor * engine::RenderSettings::sunIntensity;
    glUniform3fv(u.sunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(u.eye, 1, glm::value_ptr(pass.eye));
    if (variant.fog) {
        // Passes the start distance and the inverse of the fog's length. With a far clip of 200
        // and a fraction of 0.5 that is 100 and 1/100 = 0.01. The fraction must stay below 1, or
        // the division would be by zero; callers turn fog off in that case.
        const float start = pass.farClip * engine::RenderSettings::fogStartFraction;
        glUniform3fv(u.fogColor, 1, glm::value_ptr(engine::RenderSettings::fogColor));
        glUniform2f(u.fogRange, start, 1.0f / (pass.farClip - start));
    }
    return program;
}

void GlRenderer::State::PackLights(const engine::RenderPass& pass, unsigned mask) {
    // A spot lights fully inside the inner 30 % of its cone's cosine span and fades to nothing
    // at the edge of its whole cone; all-round lights get an edge below -1, which every
    // direction passes by more than the span.
    batchLights.count = 0;
    for (int l = 0; l < pass.lightCount; ++l) {
        // Bit l of the mask belongs to light l of the pass. The chosen lights are packed without
        // gaps: mask 5 with three lights puts lights 0 and 2 into slots 0 and 1, with a count of
        // 2.
        if ((mask & (1u << static_cast<unsigned>(l))) == 0) {
            continue;
        }
        const engine::PassLight& light = pass.lights[static_cast<std::size_t>(l)];
        const auto to = static_cast<std::size_t>(batchLights.count++);
        // Divides by the range, so a light must have a range other than 0.
        batchLights.positionRange[to] = glm::vec4(light.position, 1.0f / light.range);
        if (light.spot) {
            const float outer = light.cosHalfAngle;
            // For an outer cosine of 0.8 the span is 0.2 * 0.3 = 0.06, and the colour's w holds 1
            // / 0.06, about 16.7. The lower bound avoids a division by zero for a cone so narrow
            // that its cosine is 1.
            const float span = std::max((1.0f - outer) * 0.3f, 1e-6f);
            batchLights.spot[to] = glm::vec4(light.forward, outer);
            batchLights.color[to] = glm::vec4(light.color, 1.0f / span);
        } else {
            // The cosine to any direction is at least -1, which is at least 1 above this edge of
            // -2. With an inverse span of 1 that gives full light everywhere, so both kinds of
            // light can share one formula.
            batchLights.spot[to] = glm::vec4(0.0f, 0.0f, 0.0f, -2.0f);
            batchLights.color[to] = glm::vec4(light.color, 1.0f);
        }
    }
}

void GlRenderer::State::DrawSky(const glm::mat4& viewProjection) {
    // On the far plane, depth-tested against what the opaque meshes left, not written.
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    // Needs a view and projection that can be inverted. The GL_LEQUAL set by DrawPass matters
    // here, because the cleared depth equals the far plane and GL_LESS would reject the sky.
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
    glUniform3fv(skyColor, 1, glm::value_ptr(engine::RenderSettings::skyColor));
    glUniform3fv(skyHorizon, 1, glm::value_ptr(engine::RenderSettings::horizonColor));
    glBindVertexArray(screenVao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
    stats.triangles += 2;
}

// [Section] Passes
void GlRenderer::State::DrawPass(const engine::RenderPass& pass) {
    if (pass.target) {
        GpuTarget* target = TargetFor(pass.target);
        if (target == nullptr) {
            return;
        }
        // Bound only after TargetFor, which leaves the screen's framebuffer bound when it has to
        // make or resize the target.
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, pass.width, pass.height);
    // Has to come before glClear, which skips the depth buffer while depth writes are off.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // A render texture is cleared to its camera's colour, the screen to the sky colour. Alpha is 1
    // either way. If the pass does not clear colour, it draws over the picture that is already
    // there, with fresh depth.
    const glm::vec3 clear =
        pass.target ? glm::vec3(pass.clearColor) : engine::RenderSettings::skyColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(pass.clearColorBuffer ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                  : GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProjection = pass.projection * pass.view;

    // Meshes: opaque ones nearest first, so hidden pixels fail the depth test before shading;
    // then the sky where none of them drew; then the see-through ones over both.
    ++passStamp;
    const bool fog = engine::RenderSettings::fog && engine::RenderSettings::fogStartFraction < 1.0f;
    const float trafficLights = engine::ShaderGlobals::GetFloat("_TrafficLights", 0.0f);
    const float opponentOpacity =
        std::clamp(engine::ShaderGlobals::GetFloat("_OpponentOpacity", 1.0f), 0.0f, 1.0f);

    const auto& batches = list.Batches();
    const auto& items = list.Items();
    bool skyPending = pass.drawSky;
    bool blending = false;
    // Opaque batches must come before see-through ones: once blending is switched on it stays on
    // to the end of the pass, and depth is no longer written.
    for (int b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
        const engine::DrawBatch& batch = batches[static_cast<std::size_t>(b)];
        const engine::Material& material = *batch.material;
        // The items of a batch share one mesh, so the first item's renderer stands for them all.
        GpuMesh* gpu = MeshFor(items[static_cast<std::size_t>(batch.firstItem)].renderer->mesh);
        if (batch.transparent && !blending) {
            // The sky goes in before the first see-through batch, so that glass blends over it. If
            // it came later, it would cover such surfaces, as they leave no depth behind.
            if (skyPending) {
                DrawSky(viewProjection);
                skyPending = false;
            }
            glEnable(GL_BLEND);
            BlendOver();
            glDepthMask(GL_FALSE);
            blending = true;
        }
        const bool decal = material.IsKeywordEnabled("_HASDECAL");
        const GLuint mainTexture = TextureFor(material.GetTexture("_MainTex"), true);
        const GLuint decalTexture =
            decal ? TextureFor(material.GetTexture("_DecalTex"), true) : whiteTexture;
        // Lights are packed and uploaded for each batch, since two batches of one pass can be lit
        // by different lights. Their number also picks the variant.
        PackLights(pass, batch.lightMask);
        const gl::MeshVariant variant{batchLights.count, mainTexture != whiteTexture, decal, fog};
        const MeshUniforms& u = UseMeshProgram(variant, pass, viewProjection).uniforms;
        NoteVariantDrawn(variant, batch.transparent, pass.target != nullptr);
        glUniform4fv(u.color, 1, glm::value_ptr(material.color));
        // The strongest of three sources wins instead of their sum. A traffic light of 1 with the
        // global at 0.6 glows at 0.6, unless _IsBright or _Emission is higher.
        const float glow = std::max({material.GetFloat("_IsBright"), material.GetFloat("_Emission"),
                                     material.GetFloat("_IsTrafficLight") * trafficLights});
        glUniform1f(u.glow, std::clamp(glow, 0.0f, 1.0f));
        glUniform1f(u.opacity, material.IsKeywordEnabled("_OPPONENT") ? opponentOpacity : 1.0f);
        if (batchLights.count > 0) {
            glUniform4fv(u.pointPositionRange, batchLights.count,
                         glm::value_ptr(batchLights.positionRange[0]));
            glUniform4fv(u.pointColor, batchLights.count, glm::value_ptr(batchLights.color[0]));
            glUniform4fv(u.pointSpot, batchLights.count, glm::value_ptr(batchLights.spot[0]));
        }
        // Unit 1 is active only for the decal. Unit 0 is made active again at once, because the
        // next line and the uploads in PictureFor bind to whichever unit is active.
        if (decal) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, decalTexture);
            glActiveTexture(GL_TEXTURE0);
        }
        glBindTexture(GL_TEXTURE_2D, mainTexture);
        glBindVertexArray(gpu->vao);
        // Moves the mesh's matrix pointers to this batch: firstItem 10 starts at 10 * 64 = 640
        // bytes. It must follow the binding of the mesh's vertex array, which stores the pointers.
        SetModelAttributes(instanceBuffer,
                           static_cast<std::size_t>(batch.firstItem) * sizeof(glm::mat4));
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                batch.itemCount);
        ++stats.drawCalls;
        // A mesh of 36 indices drawn 5 times counts 12 * 5 = 60 triangles.
        stats.triangles += gpu->indexCount / 3 * batch.itemCount;
    }
    // Still pending only if no see-through batch came, so blending is off here. This also covers a
    // pass with no meshes.
    if (skyPending) {
        DrawSky(viewProjection);
    }

    // Blob shadows, then particles: blended over the scene, depth-tested but not written.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (pass.shadowCount > 0) {
        BlendOver();
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the shadows slightly towards the viewer in depth, so that they do not flicker
        // against the ground they lie on.
        glPolygonOffset(-1.0f, -1.0f);
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1f(shadowStrength, ShadowStrength);
        glBindVertexArray(shadowVao);
        SetModelAttributes(shadowBuffer,
                           static_cast<std::size_t>(pass.firstShadow) * sizeof(glm::mat4));
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, pass.shadowCount);
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++stats.drawCalls;
        stats.triangles += 2 * pass.shadowCount;
    }
    if (pass.drawParticles) {
        const auto additiveBegin = static_cast<GLsizei>(list.AdditiveParticlesBegin());
        const auto total = static_cast<GLsizei>(list.Particles().size());
        glUseProgram(particleProgram);
        glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        // The camera's right and up axes let the shader turn each quad towards the viewer.
        const engine::Transform& eye = pass.camera->transform();
        glUniform3fv(particleRight, 1, glm::value_ptr(eye.Right()));
        glUniform3fv(particleUp, 1, glm::value_ptr(eye.Up()));
        glUniform3fv(particleEye, 1, glm::value_ptr(pass.eye));
        glBindVertexArray(particleVao);
        // The list keeps alpha-blended particles first and additive ones from additiveBegin on.
        // With 30 particles and additiveBegin 20 the draws cover 0 to 19 and 20 to 29; an empty
        // range is skipped.
        const std::array<std::pair<GLsizei, GLsizei>, 2> ranges{
            {{0, additiveBegin}, {additiveBegin, total}}};
        for (std::size_t additive = 0; additive < 2; ++additive) {
            const auto [first, end] = ranges[additive];
            if (end <= first) {
                continue;
            }
            if (additive == 1) {
                BlendAdd();
            } else {
                BlendOver();
            }
            glUniform1f(particleAdditive, static_cast<float>(additive));
            glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
            // The pointers are moved to the first particle of the range, as for meshes, because
            // the draw has no first-instance argument. Particle 20 starts at 20 * 44 = 880 bytes.
            const auto base = static_cast<std::size_t>(first) * sizeof(ParticleInstance);
            glVertexAttribPointer(
                4, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                reinterpret_cast<const void*>(base + offsetof(ParticleInstance, positionSize)));
            glVertexAttribPointer(
                5, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                reinterpret_cast<const void*>(base + offsetof(ParticleInstance, color)));
            glVertexAttribPointer(
                6, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                reinterpret_cast<const void*>(base + offsetof(ParticleInstance, stretch)));
            glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, end - first);
            ++stats.drawCalls;
            stats.triangles += 2 * (end - first);
        }
    }
    // ClearScreen and later clears count on depth writes being on, so the pass hands them back
    // that way.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// [Section] Overlays
void GlRenderer::State::DrawOverlays() {
    const auto& overlays = list.Overlays();
    if (overlays.empty()) {
        return;
    }
    // Overlays cover the whole screen area, whichever target and viewport the last pass used, so
    // both are set again here. Depth is neither tested nor written.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glUseProgram(overlayProgram);
    glBindVertexArray(screenVao);
    glActiveTexture(GL_TEXTURE0);
    for (const engine::LensOverlay* overlay : overlays) {
        if (overlay->additive) {
            BlendAdd();
        } else {
            BlendOver();
        }
        glUniform1f(overlayAdditive, overlay->additive ? 1.0f : 0.0f);
        glUniform4fv(overlayRect, 1, glm::value_ptr(overlay->rect));
        glUniform4fv(overlayColor, 1, glm::value_ptr(overlay->color));
        // An overlay without a picture name uses the white picture, so only its colour counts.
        glBindTexture(GL_TEXTURE_2D,
                      TextureFor(overlay->texture.empty() ? nullptr : &overlay->texture, true));
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
        stats.triangles += 2;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderer::State::ClearScreen() {
    // No camera draws the screen (a menu on its own): the interface goes over black rather
    // than over whatever the last frame left.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Relies on the scissor test being off, which RenderFrame sees to, since glClear is limited by
    // it.
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// [Section] Interface
void GlRenderer::State::DrawInterface() {
    const auto& batches = interfaceList.Batches();
    // Six indices make a quad, so 12 indices count as 2. It is set before the early return so that
    // an empty interface reports 0.
    stats.interfaceQuads = static_cast<int>(interfaceList.Indices().size() / 6);
    if (batches.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    BlendOver();
    glUseProgram(interfaceProgram);
    glUniform2f(interfaceScreenSize, static_cast<float>(screenWidth),
                static_cast<float>(screenHeight));
    // Must be bound before the index buffer is streamed: binding GL_ELEMENT_ARRAY_BUFFER changes
    // the current vertex array, and would otherwise replace the index buffer of some other one.
    glBindVertexArray(interfaceVao);
    StreamGrowing(GL_ARRAY_BUFFER, interfaceVertices, interfaceVertexBytes,
                  interfaceList.Vertices());
    StreamGrowing(GL_ELEMENT_ARRAY_BUFFER, interfaceIndices, interfaceIndexBytes,
                  interfaceList.Indices());
    glActiveTexture(GL_TEXTURE0);
    // Matches neither 0 nor 1, so the first batch always sets the uniform. The program still holds
    // the last frame's value at this point; after that it is set only on a change.
    float desaturate = -1.0f;
    bool clipping = false;
    for (const engine::UiBatch& batch : batches) {
        if (batch.clipped) {
            if (!clipping) {
                glEnable(GL_SCISSOR_TEST);
                clipping = true;
            }
            // glScissor rejects a negative width or height and would keep the previous rectangle.
            // Clamped to 0, such a clip hides the batch altogether.
            glScissor(batch.clipPx.x, batch.clipPx.y, std::max(0, batch.clipPx.z),
                      std::max(0, batch.clipPx.w));
        } else if (clipping) {
            glDisable(GL_SCISSOR_TEST);
            clipping = false;
        }
        const float grey = batch.desaturate ? 1.0f : 0.0f;
        if (grey != desaturate) {
            glUniform1f(interfaceDesaturate, grey);
            desaturate = grey;
        }
        // May upload a new or changed picture, or resolve a camera's picture (which binds
        // the screen's framebuffer again when done).
        glBindTexture(GL_TEXTURE_2D, PictureFor(batch.texture));
        // The last argument is a byte offset into the bound index buffer: firstIndex 12 starts at
        // byte 48.
        glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) *
                                                     sizeof(std::uint32_t)));
        ++stats.interfaceDrawCalls;
    }
    // Left on, the scissor would also cut down clears and draws made after the interface.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// [Section] Read back
bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    State& s = *_state;
    if (!s.ready || s.screenWidth <= 0 || s.screenHeight <= 0) {
        return false;
    }
    // Written before the read itself, so if GL then reports an error, the size has changed while
    // rgba still has its old contents.
    width = s.screenWidth;
    height = s.screenHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4u;
    s.pixelScratch.resize(rowBytes * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, s.pixelScratch.data());
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    rgba.resize(s.pixelScratch.size());
    // GL returns the bottom row first, so the rows are turned over: with a height of 720, row 0 of
    // the result is row 719 of what was read.
    for (int row = 0; row < height; ++row) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    s.pixelScratch.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes,
                    rowBytes);
    }
    // A screenshot is opaque whatever alpha the window's framebuffer kept.
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4) {
        rgba[alpha] = 255;
    }
    return true;
}

}  // namespace backend
