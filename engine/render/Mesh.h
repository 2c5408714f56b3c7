// Geometry shared by renderers: triangles with normals, texture coordinates and
// vertex colours, and the bounds the game reads (a road piece's length is its
// mesh's size along z). Built by the content layer; drawn by a backend.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    [[nodiscard]] glm::vec3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] glm::vec3 Size() const { return max - min; }
    [[nodiscard]] glm::vec3 Extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : _name(std::move(name)) {}

    [[nodiscard]] const std::string& Name() const { return _name; }

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;

    // Recomputes the bounds from the positions; call after filling them.
    void RecalculateBounds();
    // Bounds may also be set directly for meshes whose vertices come later.
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    [[nodiscard]] const Bounds& GetBounds() const { return _bounds; }

private:
    std::string _name;
    Bounds _bounds;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
