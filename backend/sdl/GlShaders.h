// The renderer's GLSL programs, written once for both OpenGL 3.3 core and
// OpenGL ES 3.00: the version line is chosen when the context is known.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace backend::gl {

// "#version 330 core" or "#version 300 es", with the float precision both accept.
[[nodiscard]] std::string_view VersionPreamble(bool gles);

// Compiles and links a program; `defines` ("#define X 1" lines) go between the version line and
// both sources. A failure carries the compiler's log.
engine::Result<GLuint> BuildProgram(bool gles, std::string_view name, std::string_view vertexSource,
                                    std::string_view fragmentSource, std::string_view defines = "");

// One build of the mesh program: what a batch needs compiled in and nothing more.
struct MeshVariant {
    static constexpr int MaxPointLights = 4;
    int pointLights = 0;    // point and spot lights reaching the batch, 0..MaxPointLights
    bool textured = false;  // a main picture is bound (not the plain white one)
    bool decal = false;     // "_HASDECAL": the decal picture blends over by its alpha
    bool fog = false;

    static constexpr int Count = (MaxPointLights + 1) * 8;
    [[nodiscard]] constexpr int Index() const {
        return ((pointLights * 2 + (textured ? 1 : 0)) * 2 + (decal ? 1 : 0)) * 2 + (fog ? 1 : 0);
    }
};

// The mesh program's "#define" lines for a variant.
[[nodiscard]] std::string MeshDefines(const MeshVariant& variant);

// Lit, vertex-coloured meshes, one instance per renderer (model matrix at
// attribute locations 4..7), built per MeshVariant.
extern const char* const MeshVertex;
extern const char* const MeshFragment;
// Blob shadows: a unit ground quad per instance, darkest at its centre.
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
// Camera-facing particles (round or streaked), one instance per particle.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// Screen-space quads: the lens overlays; the sky gradient has its own vertex shader.
extern const char* const ScreenVertex;
extern const char* const SkyVertex;
extern const char* const SkyFragment;
extern const char* const OverlayFragment;
// The interface: quads in screen pixels (bottom-left origin), picture × vertex colour, drawn as
// its luminance for the grey (locked) look. Straight alpha: interface pictures and the glyph
// atlas are white with coverage in alpha, so filtered edges keep their colour.
extern const char* const InterfaceVertex;
extern const char* const InterfaceFragment;

}  // namespace backend::gl
