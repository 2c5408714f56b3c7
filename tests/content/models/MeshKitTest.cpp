// The mesh kit's shapes are closed, face outward and enclose the volume their sizes say, through
// any transform, mirrored ones included.
#include "content/models/MeshKit.h"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

namespace {

constexpr float Pi = 3.14159265358979f;

// The divergence theorem over the triangles: positive only when they face outward.
float SignedVolume(const engine::Mesh& mesh) {
    double volume = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = mesh.positions[mesh.indices[i]];
        const glm::dvec3 b = mesh.positions[mesh.indices[i + 1]];
        const glm::dvec3 c = mesh.positions[mesh.indices[i + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(volume);
}

// Closed surfaces have no open edge: every directed edge meets its reverse.
bool IsClosed(const engine::Mesh& mesh) {
    auto key = [](glm::vec3 p) { return glm::ivec3(glm::round(p * 10000.0f)); };
    std::vector<std::pair<glm::ivec3, glm::ivec3>> edges;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            edges.emplace_back(key(mesh.positions[mesh.indices[i + e]]),
                               key(mesh.positions[mesh.indices[i + (e + 1) % 3]]));
        }
    }
    auto less = [](const glm::ivec3& a, const glm::ivec3& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    };
    for (const auto& [from, to] : edges) {
        long balance = 0;
        for (const auto& [f, t] : edges) {
            if (!less(f, from) && !less(from, f) && !less(t, to) && !less(to, t)) {
                ++balance;
            }
            if (!less(f, to) && !less(to, f) && !less(t, from) && !less(from, t)) {
                --balance;
            }
        }
        if (balance != 0) {
            return false;
        }
    }
    return true;
}

struct ShapeCase {
    std::string name;
    std::function<void(content::MeshKit&)> build;
    float volume;  // cubic metres
};

class MeshKitShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(MeshKitShapes, AreClosedOutwardAndOfTheirVolume) {
    content::MeshKit kit;
    GetParam().build(kit);
    const engine::MeshPtr mesh = kit.Build(GetParam().name);
    ASSERT_FALSE(mesh->indices.empty());
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_EQ(mesh->uvs.size(), mesh->positions.size());
    EXPECT_EQ(mesh->colors.size(), mesh->positions.size());
    EXPECT_NEAR(SignedVolume(*mesh), GetParam().volume, GetParam().volume * 1e-3f);
    EXPECT_TRUE(IsClosed(*mesh));
    // Flat shading: each stored normal is its triangle's own, of unit length.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const glm::vec3 a = mesh->positions[i], b = mesh->positions[i + 1],
                        c = mesh->positions[i + 2];
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        EXPECT_NEAR(glm::dot(n, mesh->normals[i]), 1.0f, 1e-3f);
    }
}

// A regular n-gon of radius r has area n r^2 sin(2 pi / n) / 2.
float PolygonArea(float radius, int sides) {
    return static_cast<float>(sides) * radius * radius * std::sin(2.0f * Pi / sides) * 0.5f;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshKitShapes,
    testing::Values(
        ShapeCase{"Box",
                  [](content::MeshKit& k) {
                      k.Box({1, 2, 3}, {1, 2, 3});
                  },
                  6.0f},
        // A chamfer of b cuts a prism of b^2/2 section along the straight length (side - 2b)
        // of all 12 edges, and 5/6 b^3 at each of the 8 corners (of the corner cube only the
        // simplex under the corner triangle stays).
        ShapeCase{"BevelBox",
                  [](content::MeshKit& k) {
                      k.BevelBox({0, 0, 0}, {1, 1, 1}, 0.1f);
                  },
                  1.0f - 12.0f * 0.005f * 0.8f - 8.0f * 0.001f * 5.0f / 6.0f},
        ShapeCase{"Wedge",
                  [](content::MeshKit& k) {
                      k.Wedge({0, 1, 0}, {2, 1, 4});
                  },
                  4.0f},
        ShapeCase{"HalfWedge",
                  [](content::MeshKit& k) {
                      k.Wedge({0, 0, 0}, {2, 1, 4}, 0.5f);
                  },
                  6.0f},
        ShapeCase{"Frustum",
                  [](content::MeshKit& k) {
                      k.Frustum({0, 0, 0}, {2, 2}, {2, 1}, 1.0f, 0.5f);
                  },
                  3.0f},
        ShapeCase{"CylinderX",
                  [](content::MeshKit& k) {
                      k.Cylinder({1, 0, 0}, 1.0f, 2.0f, 12, content::MeshKit::Axis::X);
                  },
                  PolygonArea(1.0f, 12) * 2.0f},
        ShapeCase{"CylinderZ",
                  [](content::MeshKit& k) {
                      k.Cylinder({0, 0, 5}, 0.5f, 1.0f, 8, content::MeshKit::Axis::Z);
                  },
                  PolygonArea(0.5f, 8)},
        ShapeCase{"Strut",
                  [](content::MeshKit& k) {
                      k.Strut({0, 0, 0}, {1, 2, 2}, 0.5f, 8);
                  },
                  PolygonArea(0.5f, 8) * 3.0f},
        ShapeCase{"Cone",
                  [](content::MeshKit& k) {
                      k.Cone({0, 0, 0}, 1.0f, 3.0f, 6);
                  },
                  PolygonArea(1.0f, 6)},
        // An L-shaped silhouette, listed clockwise, so both the winding fix and the ear
        // clipping of a concave outline are at work.
        ShapeCase{"ExtrudeConcave",
                  [](content::MeshKit& k) {
                      k.Extrude({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, -0.5f, 0.5f);
                  },
                  3.0f},
        ShapeCase{"Mirrored",
                  [](content::MeshKit& k) {
                      k.Push(content::Place({1, 0, 0}, {0, 30, 0}, {-1, 1, 1}));
                      k.Box({0, 0, 0}, {1, 1, 2});
                      k.Pop();
                  },
                  2.0f},
        ShapeCase{"AppendTurned",
                  [](content::MeshKit& k) {
                      content::MeshKit part;
                      part.Cylinder({0, 0, 0}, 1.0f, 1.0f, 6);
                      k.Push(content::Place({0, 3, 0}, {90, 0, 45}, glm::vec3(2.0f)));
                      k.Append(*part.Build("part"));
                      k.Pop();
                  },
                  PolygonArea(1.0f, 6) * 8.0f}),
    [](const testing::TestParamInfo<ShapeCase>& shape) { return shape.param.name; });

TEST(MeshKit, ColoursFollowTheCurrentColourAndBoundsCoverTheShapes) {
    content::MeshKit kit;
    kit.SetColor(glm::vec3(1, 0, 0));
    kit.Box({0, 0, 0}, {1, 1, 1});
    kit.SetColor(glm::vec3(0, 0, 1));
    kit.Box({3, 0, 0}, {1, 1, 1});
    const engine::MeshPtr mesh = kit.Build("two");
    EXPECT_EQ(mesh->colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(mesh->colors.back(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(mesh->GetBounds().min, glm::vec3(-0.5f));
    EXPECT_EQ(mesh->GetBounds().max, glm::vec3(3.5f, 0.5f, 0.5f));
    EXPECT_EQ(content::TriangleCount(*mesh), 24u);
    for (const glm::vec2& uv : mesh->uvs) {
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.y, 1.0f);
    }
}

}  // namespace
