// The mesh kit's shapes: each is broken into outward-facing triangles in model space through
// the current transform; Build turns the triangle soup into an indexed, flat-shaded mesh.
#include "content/models/MeshKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Rotations.h"

namespace content {
namespace {

// Triangles thinner than this (square metres, twice the area) are dropped: the closed ends of
// lathes and cones produce them at the axis.
constexpr float DegenerateArea = 1e-10f;
constexpr float Pi = 3.14159265358979f;

// The unit frame that turns the local y axis onto `axis`, so one lathe serves every axis.
glm::mat4 AxisFrame(MeshKit::Axis axis) {
    // Turning by -90 degrees about z carries +y to +x, and +90 about x carries +y to +z, so a
    // shape that points up, such as a Cone's tip, ends up pointing along the positive axis. Both
    // are pure rotations, so the winding is untouched.
    switch (axis) {
        case MeshKit::Axis::X:
            return glm::rotate(glm::mat4(1.0f), -Pi * 0.5f, glm::vec3(0, 0, 1));
        case MeshKit::Axis::Z:
            return glm::rotate(glm::mat4(1.0f), Pi * 0.5f, glm::vec3(1, 0, 0));
        case MeshKit::Axis::Y:
            break;
    }
    return glm::mat4(1.0f);
}

// Shoelace sum: positive for a counter-clockwise polygon, negative for a clockwise one. The unit
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<glm::vec2>& polygon) {
    float area = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2& p = polygon[i];
        const glm::vec2& q = polygon[(i + 1) % polygon.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

// Twice the signed area of o, a, b: positive when the path turns left at a, zero when the three
// are in line.
float Cross2(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a vertex that merely
// touches a candidate ear blocks it.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Cross2(a, b, p) >= 0.0f && Cross2(b, c, p) >= 0.0f && Cross2(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon into index triples. A polygon too
// degenerate to clip falls back to a fan so nothing is silently lost.
std::vector<std::array<std::size_t, 3>> Triangulate(const std::vector<glm::vec2>& polygon) {
    std::vector<std::array<std::size_t, 3>> triangles;
    std::vector<std::size_t> remaining(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        remaining[i] = i;
    }
    // A pass either removes one vertex or returns through the fan below, so the loop ends. Both
    // ways out give n - 2 triangles for n corners.
    while (remaining.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            const std::size_t prev = remaining[(i + remaining.size() - 1) % remaining.size()];
            const std::size_t cur = remaining[i];
            const std::size_t next = remaining[(i + 1) % remaining.size()];
            const glm::vec2 a = polygon[prev], b = polygon[cur], c = polygon[next];
            // Zero is refused too: a corner in line with its neighbours would give a triangle
            // without area. It can become clippable once a neighbour has gone.
            if (Cross2(a, b, c) <= 0.0f) {
                continue;  // a reflex corner is not an ear
            }
            bool empty = true;
            for (std::size_t other : remaining) {
                if (other != prev && other != cur && other != next &&
                    InTriangle(polygon[other], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                triangles.push_back({prev, cur, next});
                // Erasing shifts the positions being scanned, so the scan stops here and starts
                // again from the first remaining vertex.
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
        }
        if (!clipped) {
            for (std::size_t i = 1; i + 1 < remaining.size(); ++i) {
                triangles.push_back({remaining[0], remaining[i], remaining[i + 1]});
            }
            return triangles;
        }
    }
    // A triangle passed in comes straight here; fewer than three points yield nothing.
    if (remaining.size() == 3) {
        triangles.push_back({remaining[0], remaining[1], remaining[2]});
    }
    return triangles;
}

}  // namespace

MeshKit::MeshKit() : _stack{glm::mat4(1.0f)} {}

void MeshKit::Push(const glm::mat4& transform) {
    // The new transform goes on the right, so points meet it first and the outer ones after it.
    _stack.push_back(_stack.back() * transform);
}

void MeshKit::Pop() {
    // The identity at the bottom stays, so a surplus Pop does nothing and _stack.back() remains
    // valid.
    if (_stack.size() > 1) {
        _stack.pop_back();
    }
}

// The shapes all end here. Positions are transformed before the normal is taken, so a stretched
// shape still gets true face normals without a separate normal matrix.
void MeshKit::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& color) {
    const glm::mat4& m = _stack.back();
    // The result's w is dropped without a divide, so the stack is meant for affine transforms:
    // moves, turns, scales and shears.
    glm::vec3 pa = glm::vec3(m * glm::vec4(a, 1.0f));
    glm::vec3 pb = glm::vec3(m * glm::vec4(b, 1.0f));
    glm::vec3 pc = glm::vec3(m * glm::vec4(c, 1.0f));
    // A mirroring transform turns the winding inside out; swap to keep it facing outward.
    if (glm::determinant(glm::mat3(m)) < 0.0f) {
        std::swap(pb, pc);
    }
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    const float length = glm::length(n);
    // Both sides are squared, so this tests length < 1e-10 and keeps the division below away from
    // zero. A NaN fails such a comparison, hence the separate finite check.
    if (length * length < DegenerateArea * DegenerateArea || !std::isfinite(length)) {
        return;
    }
    const glm::vec3 normal = n / length;
    // The three arrays grow in step; Build relies on one index meaning the same vertex in all of
    // them.
    for (const glm::vec3& p : {pa, pb, pc}) {
        _positions.push_back(p);
        _normals.push_back(normal);
        _colors.push_back(color);
    }
}

void MeshKit::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    AddTriangle(a, b, c, _color);
}

// Split along the diagonal a-c; both halves keep the quad's winding.
void MeshKit::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    AddTriangle(a, b, c, _color);
    AddTriangle(a, c, d, _color);
}

// Callers may list the corners in either direction round the outline, but must not cross it. The
// fan from the first corner needs a convex face; slivers from repeated corners are dropped by
// AddTriangle.
void MeshKit::ConvexFace(const std::vector<glm::vec3>& corners, glm::vec3 inside) {
    if (corners.size() < 3) {
        return;
    }
    glm::vec3 center(0.0f);
    for (const glm::vec3& p : corners) {
        center += p;
    }
    center /= static_cast<float>(corners.size());
    // Newell's normal copes with a first corner that repeats or sits in line with the next.
    glm::vec3 normal(0.0f);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3& p = corners[i];
        const glm::vec3& q = corners[(i + 1) % corners.size()];
        normal += glm::cross(p, q);
    }
    // The face's centre as seen from the inside point gives the outward direction; a normal that
    // disagrees means the corners run the wrong way.
    const bool flip = glm::dot(normal, center - inside) < 0.0f;
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        if (flip) {
            AddTriangle(corners[0], corners[i + 1], corners[i], _color);
        } else {
            AddTriangle(corners[0], corners[i], corners[i + 1], _color);
        }
    }
}

void MeshKit::Box(glm::vec3 center, glm::vec3 size) {
    Frustum(center, {size.x, size.z}, {size.x, size.z}, size.y);
}

void MeshKit::BevelBox(glm::vec3 center, glm::vec3 size, float bevel) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // Stopping at 99% of the smallest half side keeps some flat on each face. The mirror housing's
    // smallest half side is 0.015, so the limit is 0.01485 and its 0.012 bevel passes unchanged.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.99f);
    // Also reached when a side has no thickness, since the limit above is then 0.
    if (b <= 0.0f) {
        Box(center, size);
        return;
    }
    // Each corner of the box is cut into three points, one on each face it touches.
    auto corner = [&](int sx, int sy, int sz, int face) {
        const glm::vec3 s(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz));
        // The point keeps its full extent along `face` and moves in by b on the other two axes:
        // with half sides of 1 and b = 0.1, corner(1, 1, 1, 0) lies at (1, 0.9, 0.9) from the
        // centre.
        glm::vec3 inset = h - glm::vec3(b);
        inset[face] = h[face];
        return center + s * inset;
    };
    const int signs[2] = {-1, 1};
    for (int face = 0; face < 3; ++face) {
        const int u = (face + 1) % 3, v = (face + 2) % 3;
        for (int s : signs) {
            std::vector<glm::vec3> quad;
            // The signs walk round the perimeter, so the quad does not cross itself; ConvexFace
            // settles the winding.
            for (const auto& [a, c] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                int sgn[3];
                sgn[face] = s;
                sgn[u] = a;
                sgn[v] = c;
                quad.push_back(corner(sgn[0], sgn[1], sgn[2], face));
            }
            ConvexFace(quad, center);
        }
    }
    // The chamfer strips along every edge: the edge along axis `along` between faces u and v.
    for (int along = 0; along < 3; ++along) {
        const int u = (along + 1) % 3, v = (along + 2) % 3;
        for (int su : signs) {
            for (int sv : signs) {
                std::vector<glm::vec3> strip;
                // Two points on face u, then two on face v with the ends reversed. Listing both
                // pairs from -1 to 1 would twist the strip into a bow tie.
                for (const auto& [end, face] : {std::pair{-1, u}, {1, u}, {1, v}, {-1, v}}) {
                    int sgn[3];
                    sgn[along] = end;
                    sgn[u] = su;
                    sgn[v] = sv;
                    strip.push_back(corner(sgn[0], sgn[1], sgn[2], face));
                }
                ConvexFace(strip, center);
            }
        }
    }
    // The small triangles left at the eight corners close the solid: 12 triangles for faces, 24
    // for strips and 8 here make 44, against 12 for a plain box.
    for (int sx : signs) {
        for (int sy : signs) {
            for (int sz : signs) {
                ConvexFace({corner(sx, sy, sz, 0), corner(sx, sy, sz, 1), corner(sx, sy, sz, 2)},
                           center);
            }
        }
    }
}

void MeshKit::Wedge(glm::vec3 center, glm::vec3 size, float frontHeight) {
    const glm::vec3 h = size * 0.5f;
    // A height of 0.1 with frontHeight 0.3 puts the front edge at -0.05 + 0.03 = -0.02 from the
    // centre.
    const float frontTop = -h.y + size.y * std::clamp(frontHeight, 0.0f, 1.0f);
    std::vector<glm::vec2> side = {{-h.z, -h.y}, {h.z, -h.y}, {h.z, frontTop}, {-h.z, h.y}};
    if (frontTop <= -h.y) {
        // At zero front height the third point falls on the second, so it is removed to leave a
        // clean triangle.
        side.erase(side.begin() + 2);
    }
    for (glm::vec2& p : side) {
        // Outline points are (z, y), so the centre's z comes first.
        p += glm::vec2(center.z, center.y);
    }
    Extrude(side, center.x - h.x, center.x + h.x);
}

void MeshKit::Frustum(glm::vec3 center, glm::vec2 bottomSize, glm::vec2 topSize, float height,
                      float topShiftZ) {
    const glm::vec2 hb = glm::abs(bottomSize) * 0.5f, ht = glm::abs(topSize) * 0.5f;
    const float y0 = center.y - height * 0.5f, y1 = center.y + height * 0.5f;
    const float zt = center.z + topShiftZ;
    std::array<glm::vec3, 4> bottom, top;
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        bottom[i] = {center.x + corners[i].x * hb.x, y0, center.z + corners[i].y * hb.y};
        top[i] = {center.x + corners[i].x * ht.x, y1, zt + corners[i].y * ht.y};
    }
    // Half the shift keeps this point within a slanted solid. With a depth of 0.2 and a shift of
    // 0.5, the section at mid height spans z 0.15 to 0.35, so `center` itself would lie outside
    // and some sides would be turned inward.
    const glm::vec3 inside(center.x, center.y, center.z + topShiftZ * 0.5f);
    // Both ends list their corners in the same x, z order, whose normal points down: the bottom is
    // kept as it is and ConvexFace reverses the top.
    ConvexFace({bottom[0], bottom[1], bottom[2], bottom[3]}, inside);
    ConvexFace({top[0], top[1], top[2], top[3]}, inside);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        ConvexFace({bottom[i], bottom[j], top[j], top[i]}, inside);
    }
}

void MeshKit::Lathe(glm::vec3 center, const std::vector<glm::vec2>& profile, int sides) {
    sides = std::max(sides, 3);
    auto point = [&](glm::vec2 rh, int step) {
        // The modulo brings the last step back to angle 0 exactly, so the seam's points match the
        // first ones bit for bit.
        const float angle =
            2.0f * Pi * static_cast<float>(step % sides) / static_cast<float>(sides);
        return center + glm::vec3(rh.x * std::sin(angle), rh.y, rh.x * std::cos(angle));
    };
    // Angle grows from +z toward +x, so with the profile going up, (p00, p01, p11) faces outward.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        // Where a profile point has radius 0, one of the two triangles collapses and is dropped. A
        // stretch of profile going down faces the axis instead, which the closed tyre section in
        // BuildWheel uses for its inner wall.
        for (int s = 0; s < sides; ++s) {
            const glm::vec3 p00 = point(profile[i], s), p01 = point(profile[i], s + 1);
            const glm::vec3 p10 = point(profile[i + 1], s), p11 = point(profile[i + 1], s + 1);
            AddTriangle(p00, p01, p11, _color);
            AddTriangle(p00, p11, p10, _color);
        }
    }
}

void MeshKit::Cylinder(glm::vec3 center, float radius, float length, int sides, Axis axis) {
    const float h = length * 0.5f;
    // The shape is built round the origin, turned, then moved. Handing `center` to Lathe instead
    // would turn the offset along with the shape.
    Push(glm::translate(glm::mat4(1.0f), center) * AxisFrame(axis));
    // Starting and ending at radius 0 adds the two caps, which face down and up in the local
    // frame.
    Lathe(glm::vec3(0.0f), {{0.0f, -h}, {radius, -h}, {radius, h}, {0.0f, h}}, sides);
    Pop();
}

void MeshKit::Strut(glm::vec3 from, glm::vec3 to, float radius, int sides) {
    const glm::vec3 along = to - from;
    const float length = glm::length(along);
    // Two equal ends give no direction, and the division below would produce NaN.
    if (length <= 0.0f) {
        return;
    }
    const glm::quat turn = engine::FromToRotation(glm::vec3(0, 1, 0), along / length);
    Push(glm::translate(glm::mat4(1.0f), (from + to) * 0.5f) * glm::mat4_cast(turn));
    // A square beam turned 45 degrees shows a flat face to the side rather than an edge.
    if (sides == 4) {
        // Pushed last, so it spins the beam about its own length before the beam is aimed. Lathe
        // puts four corners on the local x and z axes; after the turn a radius of 0.04 gives flats
        // about 0.028 from the middle.
        Push(glm::rotate(glm::mat4(1.0f), Pi * 0.25f, glm::vec3(0, 1, 0)));
    }
    Lathe(glm::vec3(0.0f),
          {{0.0f, -length * 0.5f},
           {radius, -length * 0.5f},
           {radius, length * 0.5f},
           {0.0f, length * 0.5f}},
          sides);
    if (sides == 4) {
        Pop();
    }
    Pop();
}

void MeshKit::Cone(glm::vec3 base, float radius, float height, int sides, Axis axis) {
    Push(glm::translate(glm::mat4(1.0f), base) * AxisFrame(axis));
    Lathe(glm::vec3(0.0f), {{0.0f, 0.0f}, {radius, 0.0f}, {0.0f, height}}, sides);
    Pop();
}

void MeshKit::Extrude(const std::vector<glm::vec2>& outline, float x0, float x1) {
    if (outline.size() < 3) {
        return;
    }
    std::vector<glm::vec2> poly = outline;
    // Triangulate and the outward rule below both need a counter-clockwise outline; the copy
    // leaves the caller's list alone.
    if (SignedArea(poly) < 0.0f) {
        std::reverse(poly.begin(), poly.end());
    }
    const float lo = std::min(x0, x1), hi = std::max(x0, x1);
    // (z, y) counter-clockwise: the outward side of an edge z,y -> z',y' is (dy, -dz).
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        const glm::vec3 a(lo, p.y, p.x), b(lo, q.y, q.x), c(hi, q.y, q.x), d(hi, p.y, p.x);
        const glm::vec3 outward(0.0f, -(q.x - p.x), q.y - p.y);
        // For a bottom edge running forward, the cross product of a, b, c points up while outward
        // points down, so the quad is emitted as a, d, c, b.
        if (glm::dot(glm::cross(b - a, c - a), outward) >= 0.0f) {
            Quad(a, b, c, d);
        } else {
            Quad(a, d, c, b);
        }
    }
    for (const auto& t : Triangulate(poly)) {
        const glm::vec2 p = poly[t[0]], q = poly[t[1]], r = poly[t[2]];
        for (const float x : {lo, hi}) {
            const glm::vec3 a(x, p.y, p.x), b(x, q.y, q.x), c(x, r.y, r.x);
            // The cap at hi must face +x and the one at lo -x, so the same triangle is wound
            // oppositely at the two ends.
            const float facing = x == hi ? 1.0f : -1.0f;
            if (glm::cross(b - a, c - a).x * facing >= 0.0f) {
                Triangle(a, b, c);
            } else {
                Triangle(a, c, b);
            }
        }
    }
}

void MeshKit::Append(const engine::Mesh& mesh) {
    const bool hasColors = mesh.colors.size() == mesh.positions.size();
    // A trailing group of fewer than three indices is ignored, and a triangle with an index out of
    // range is skipped below.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= mesh.positions.size() || b >= mesh.positions.size() ||
            c >= mesh.positions.size()) {
            continue;
        }
        // The first vertex's colour covers the whole triangle. The source's normals and texture
        // coordinates are not read: AddTriangle and Build make new ones.
        AddTriangle(mesh.positions[a], mesh.positions[b], mesh.positions[c],
                    hasColors ? mesh.colors[a] : _color);
    }
}

engine::MeshPtr MeshKit::Build(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->positions = _positions;
    mesh->normals = _normals;
    mesh->colors = _colors;
    // Must come before the texture coordinates, which are measured against these bounds.
    mesh->RecalculateBounds();
    const engine::Bounds& bounds = mesh->GetBounds();
    // A flat mesh, such as the shadow quad with no height, has a zero extent; the floor avoids
    // dividing zero by zero.
    const glm::vec3 size = glm::max(bounds.Size(), glm::vec3(1e-6f));
    mesh->uvs.reserve(_positions.size());
    mesh->indices.reserve(_positions.size());
    for (std::size_t i = 0; i < _positions.size(); ++i) {
        const glm::vec3 t = (_positions[i] - bounds.min) / size;
        const glm::vec3 n = glm::abs(_normals[i]);
        // The largest normal component picks the projection, ties going to x and then y. Opposite
        // faces share one mapping, so u does not flip for a face toward -z; BuildMirrorGlass
        // reverses it afterwards.
        if (n.x >= n.y && n.x >= n.z) {
            mesh->uvs.emplace_back(t.z, t.y);
        } else if (n.y >= n.z) {
            mesh->uvs.emplace_back(t.x, t.z);
        } else {
            mesh->uvs.emplace_back(t.x, t.y);
        }
        // Vertices are not shared between triangles, so the indices simply count up.
        mesh->indices.push_back(static_cast<std::uint32_t>(i));
    }
    return mesh;
}

// A negative scale is allowed: BuildMirror passes -1 on x for the left side, and AddTriangle swaps
// the winding back.
glm::mat4 Place(glm::vec3 at, glm::vec3 rotationDegrees, glm::vec3 scale) {
    return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::Euler(rotationDegrees)) *
           glm::scale(glm::mat4(1.0f), scale);
}

std::size_t TriangleCount(const engine::Mesh& mesh) {
    return mesh.indices.size() / 3;
}

}  // namespace content
