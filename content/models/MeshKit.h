// A small procedural mesh kit for the game's low-poly, flat-shaded models: boxes, bevelled
// boxes, wedges, frustums, cylinders, cones, lathes and extrusions, placed through a transform
// stack, coloured per vertex and built into one engine::Mesh.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace content {

// Model axes: x to the right, y up, z forward (a vehicle faces +z). Sizes are in metres.
// Every triangle gets its own three vertices with the face normal, so the result is flat-shaded.
// Surfaces face outward (counter-clockwise seen from outside).
class MeshKit {
public:
    enum class Axis { X, Y, Z };

    MeshKit();

    // [Section] Placement. Shapes are placed through the current transform (identity at start).
    // Push multiplies `transform` onto the current one; Pop restores the one before.
    void Push(const glm::mat4& transform);
    void Pop();
    [[nodiscard]] const glm::mat4& Current() const { return _stack.back(); }

    // The colour written to the vertices of the shapes that follow (white at start, so a
    // material's colour shows as it is).
    void SetColor(const glm::vec4& color) { _color = color; }
    void SetColor(const glm::vec3& color) { _color = glm::vec4(color, 1.0f); }

    // [Section] Shapes
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    // A planar quad, a-b-c-d counter-clockwise seen from the side it faces.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
    void Box(glm::vec3 center, glm::vec3 size);
    // A box with every edge chamfered by `bevel` metres (clamped to under half the smallest side).
    void BevelBox(glm::vec3 center, glm::vec3 size, float bevel);
    // A box whose top slopes down toward +z: full height at the back, `frontHeight` (a fraction
    // of the height, 0..1) at the front. 0 gives a triangular prism.
    void Wedge(glm::vec3 center, glm::vec3 size, float frontHeight = 0.0f);
    // A box with a smaller top: the bottom is `bottomSize` (x, z) at `center`.y - height/2, the
    // top `topSize` (x, z) shifted `topShiftZ` metres forward. A car's cabin, a tank, a seat.
    void Frustum(glm::vec3 center, glm::vec2 bottomSize, glm::vec2 topSize, float height,
                 float topShiftZ = 0.0f);
    // A closed cylinder of `sides` facets (at least 3) centred on `center` along `axis`.
    void Cylinder(glm::vec3 center, float radius, float length, int sides, Axis axis = Axis::Y);
    // A closed cylinder of `sides` facets from `from` to `to` (4 sides make a square beam):
    // frame tubes, forks, poles, pipes.
    void Strut(glm::vec3 from, glm::vec3 to, float radius, int sides = 6);
    // A closed cone from a base centred on `base` to a tip `height` metres along +`axis`.
    void Cone(glm::vec3 base, float radius, float height, int sides, Axis axis = Axis::Y);
    // A surface of revolution about the local y axis through `center`: `profile` holds
    // (radius, height) points listed from the bottom up; a point of radius 0 closes the end.
    void Lathe(glm::vec3 center, const std::vector<glm::vec2>& profile, int sides);
    // A side silhouette extruded across x from `x0` to `x1`: `outline` holds (z, y) points of a
    // simple polygon, either winding, convex or not. Bike bodies, fairings, mudguards.
    void Extrude(const std::vector<glm::vec2>& outline, float x0, float x1);
    // Merges another mesh through the current transform; its vertex colours are kept.
    void Append(const engine::Mesh& mesh);

    // [Section] Result
    [[nodiscard]] std::size_t TriangleCount() const { return _positions.size() / 3; }
    [[nodiscard]] bool Empty() const { return _positions.empty(); }
    // The mesh, with bounds, and texture coordinates projected box-wise over those bounds (each
    // face takes the two axes across its normal), so a decal spans each side of the part.
    [[nodiscard]] engine::MeshPtr Build(std::string name) const;

private:
    // A convex planar polygon, oriented to face away from `inside` (a point inside the solid).
    void ConvexFace(const std::vector<glm::vec3>& corners, glm::vec3 inside);
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& color);

    std::vector<glm::mat4> _stack;
    glm::vec4 _color{1.0f};
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec4> _colors;
};

// Transforms for MeshKit::Push: a scale, then a rotation (Euler degrees in the engine's order:
// roll about z, pitch about x, yaw about y), then a move to `at`.
glm::mat4 Place(glm::vec3 at, glm::vec3 rotationDegrees = glm::vec3(0.0f),
                glm::vec3 scale = glm::vec3(1.0f));

// Triangles in a mesh (its index count over three).
std::size_t TriangleCount(const engine::Mesh& mesh);

}  // namespace content
