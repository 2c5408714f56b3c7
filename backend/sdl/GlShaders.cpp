// Shader sources and the compile/link steps. Only features common to GLSL 330
// core and GLSL ES 3.00: explicit attribute locations, one colour output,
// loops with a constant bound.
#include "backend/sdl/GlShaders.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace backend::gl {
namespace {

// Returns a shader object the caller must delete, or 0 with the reason in log; log stays untouched
// on success. It needs a current GL context, like the rest of the build.
GLuint Compile(GLenum kind, bool gles, std::string_view defines, std::string_view source,
               std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const std::string_view preamble = VersionPreamble(gles);
    // The order matters: GLSL accepts nothing but blanks and comments before #version, and the
    // defines must be known before the source's first #if. Each source literal starts with a line
    // break, so its first directive begins on a fresh line even when the defines lack a final
    // newline.
    const std::array<const GLchar*, 3> parts{preamble.data(), defines.data(), source.data()};
    // Explicit lengths let GL read views that need not end in a null, and an empty defines view
    // simply contributes no characters.
    const std::array<GLint, 3> lengths{static_cast<GLint>(preamble.size()),
                                       static_cast<GLint>(defines.size()),
                                       static_cast<GLint>(source.size())};
    glShaderSource(shader, 3, parts.data(), lengths.data());
    glCompileShader(shader);
    // Starting from GL_FALSE means that a query which fails and writes nothing counts as a failed
    // compile.
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the terminating null, so the whole log fits. It is 0 when
        // the driver has no log; the buffer then still holds one character, while the call below
        // is told to write none.
        log.assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        // The log belongs to the shader object, so it has to be copied out before this.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Both results view string literals, so they stay valid for the whole run. The precision line is
// required by ES, which has no default float precision in fragment shaders; desktop GLSL accepts
// it without effect.
std::string_view VersionPreamble(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\n"
                : "#version 330 core\nprecision highp float;\n";
}

// Every name is defined, as 0 when off, because the sources test values with #if rather than
// #ifdef. Two lights with a texture and fog give POINT_LIGHTS 2, TEXTURED 1, DECAL 0, FOG 1. The
// light count also sizes the fragment shader's uniform arrays and bounds its loop, and its range
// is not checked here.
std::string MeshDefines(const MeshVariant& variant) {
    return fmt::format(
        "#define POINT_LIGHTS {}\n#define TEXTURED {}\n#define DECAL {}\n#define FOG {}\n",
        variant.pointLights, variant.textured ? 1 : 0, variant.decal ? 1 : 0, variant.fog ? 1 : 0);
}

// Both stages get the same defines, which keeps the vertex outputs and fragment inputs matched
// when #if adds or removes them. On success the caller owns the program; on each failure path
// below, the objects made so far are released first. The name serves only to label error messages.
engine::Result<GLuint> BuildProgram(bool gles, std::string_view name, std::string_view vertexSource,
                                    std::string_view fragmentSource, std::string_view defines) {
    std::string log;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, gles, defines, vertexSource, log);
    if (vertex == 0) {
        return engine::Fail(std::string(name) + " vertex shader: " + log);
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, gles, defines, fragmentSource, log);
    if (fragment == 0) {
        // No program owns the vertex shader yet, so it must be freed by hand on this path.
        glDeleteShader(vertex);
        return engine::Fail(std::string(name) + " fragment shader: " + log);
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL keeps it until the program goes. After this,
    // deleting the program is enough to free all three objects, in the link failure below as well.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        log.assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        return engine::Fail(std::string(name) + " link: " + log);
    }
    return program;
}

// Lighting that is the same over a whole triangle is worked out per vertex: the content is
// flat-shaded (every triangle has its own vertices with the face normal), so ambient, sun and the
// side facing the eye are exact there. The point and spot lights fall off across a triangle and
// stay per pixel, and only the lights that reach a batch are compiled in (POINT_LIGHTS); a
// software renderer runs every instruction of a shader on every pixel, untaken branches included,
// and sets up every value passed from the vertices for every triangle: where nothing per pixel
// changes the light (no point lights, no decal under it), the light goes into the colour there.
const char* const MeshVertex = R"(
#define LIT_COLOR (POINT_LIGHTS == 0 && !DECAL)
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform float uGlow;         // 0..1: shines unlit (_IsBright, _Emission, lit signals)
uniform vec3 uAmbient;
uniform vec3 uSunDirection;  // the way the light travels, normalised
uniform vec3 uSunColor;
uniform vec3 uEye;
out vec4 vColor;             // material times vertex colour (LIT_COLOR: times the light too)
#if !LIT_COLOR
out vec3 vLight;             // ambient and sun, already mixed toward the glow
#endif
#if POINT_LIGHTS > 0
out vec3 vNormal;            // unit, turned toward the eye
out vec3 vWorld;
#endif
#if FOG
out vec3 vFromEye;           // world position less the eye's
#endif
#if TEXTURED || DECAL
out vec2 vUv;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Uniform or near-uniform scale only, as the content builds it.
    vec3 normal = normalize(mat3(model) * aNormal);
    // Lit on the side that faces the viewer, whatever the winding: content is
    // built in the game's left-handed axes and seen through a mirrored view,
    // and thin parts (signs, leaves, ground quads) are seen from both sides.
    // The three vertices of a flat triangle agree on the side.
    if (dot(normal, uEye - world.xyz) < 0.0) {
        normal = -normal;
    }
    vec3 light = uAmbient + uSunColor * max(dot(normal, -uSunDirection), 0.0);
    light = mix(light, vec3(1.4), uGlow);
    vColor = uColor * aColor;
#if LIT_COLOR
    vColor.rgb *= light;
#else
    vLight = light;
#endif
#if POINT_LIGHTS > 0
    vNormal = normal;
    vWorld = world.xyz;
#endif
#if FOG
    vFromEye = world.xyz - uEye;
#endif
#if TEXTURED || DECAL
    vUv = aUv;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The decal is mixed in before lighting, so it is lit like the surface, and it leaves the base
// alpha alone. With a range of 10 m (w = 0.1), a light 5 m away has falloff 0.5, squared to 0.25;
// a face turned away still takes 0.35 of that. An all-round light has a zero direction, so along
// is 0 and an edge below -1 leaves more than 1 before scaling: a reciprocal of at least 1 opens
// the cone fully. Point light fades with uGlow because vLight already contains the glow. Fog comes
// last, so lights fade into it too.
const char* const MeshFragment = R"(
#define LIT_COLOR (POINT_LIGHTS == 0 && !DECAL)
in vec4 vColor;
#if !LIT_COLOR
in vec3 vLight;
#endif
#if POINT_LIGHTS > 0
in vec3 vNormal;
in vec3 vWorld;
#endif
#if FOG
in vec3 vFromEye;
#endif
#if TEXTURED || DECAL
in vec2 vUv;
#endif
#if TEXTURED
uniform sampler2D uMainTex;
#endif
#if DECAL
uniform sampler2D uDecalTex;
#endif
uniform float uOpacity;     // 1, or the opponent's see-through share
#if FOG
uniform vec3 uFogColor;
uniform vec2 uFogRange;     // start in metres, 1 / (end - start)
#endif
#if POINT_LIGHTS > 0
uniform float uGlow;
uniform vec4 uPointPositionRange[POINT_LIGHTS];  // position, 1 / range
uniform vec4 uPointColor[POINT_LIGHTS];  // colour, 1 / (the cone's inner less outer edge)
uniform vec4 uPointSpot[POINT_LIGHTS];   // the way a spot shines, its outer edge (cos);
                                         // all round: no way, an edge below -1
#endif
out vec4 fragColor;
void main() {
    vec4 base = vColor;
#if TEXTURED
    base *= texture(uMainTex, vUv);
#endif
#if DECAL
    vec4 decal = texture(uDecalTex, vUv);
    base.rgb = mix(base.rgb, decal.rgb, decal.a);
#endif
#if LIT_COLOR
    vec3 color = base.rgb;
#else
    vec3 light = vLight;
#endif
#if POINT_LIGHTS > 0
    vec3 points = vec3(0.0);
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 toLight = uPointPositionRange[i].xyz - vWorld;
        float distanceSquared = dot(toLight, toLight);
        float inverseDistance = inversesqrt(max(distanceSquared, 1e-6));
        float falloff =
            clamp(1.0 - distanceSquared * inverseDistance * uPointPositionRange[i].w, 0.0, 1.0);
        vec3 toLightDirection = toLight * inverseDistance;
        float along = -dot(toLightDirection, uPointSpot[i].xyz);
        // smoothstep from the outer to the inner edge, with the span's reciprocal given.
        float cone = clamp((along - uPointSpot[i].w) * uPointColor[i].w, 0.0, 1.0);
        falloff *= cone * cone * (3.0 - 2.0 * cone);
        float facing = max(dot(vNormal, toLightDirection), 0.0);
        points += uPointColor[i].rgb * (falloff * falloff) * (0.35 + 0.65 * facing);
    }
    light += points * (1.0 - uGlow);
#endif
#if !LIT_COLOR
    vec3 color = base.rgb * light;
#endif
#if FOG
    float fog = clamp((length(vFromEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    color = mix(color, uFogColor, fog);
#endif
    fragColor = vec4(color, base.a * uOpacity);
}
)";

// vLocal is taken before the model matrix, so the blob's shape follows the quad when an instance
// is scaled or turned. A quad reaching 0.5 from its centre gives -1..1 here, the span the fragment
// shader fades over.
const char* const ShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
out vec2 vLocal;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vLocal = aPosition.xz * 2.0;
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// Full strength holds out to 0.35 from the centre, falls to half at 0.675 and reaches zero at 1,
// so the quad's corners (about 1.41) stay clear. The colour is black and only alpha varies, so the
// darkening relies on alpha blending.
const char* const ShadowFragment = R"(
in vec2 vLocal;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float edge = length(vLocal);
    fragColor = vec4(0.0, 0.0, 0.0, uStrength * (1.0 - smoothstep(0.35, 1.0, edge)));
}
)";

const char* const ParticleVertex = R"(
layout(location = 0) in vec3 aCorner;          // x, z in -0.5..0.5 (the shared unit quad)
layout(location = 4) in vec4 aPositionSize;    // world position, size in metres
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec3 aStretch;         // world offset of a streak's tail
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uEye;
out vec2 vCorner;
out vec4 vColor;
out float vStreak;
void main() {
    vec3 world;
    float streakLength = length(aStretch);
    if (streakLength > 0.0001) {
        vec3 along = aStretch / streakLength;
        vec3 side = normalize(cross(along, uEye - aPositionSize.xyz) + vec3(1e-5));
        world = aPositionSize.xyz + aStretch * (aCorner.z + 0.5) + side * aCorner.x * aPositionSize.w;
        vStreak = 1.0;
    } else {
        world = aPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.z) * aPositionSize.w;
        vStreak = 0.0;
    }
    vCorner = aCorner.xz * 2.0;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Streaks fade across their width only, so their ends stay square, while round particles fade by
// radius: at 0.7 half the alpha is left. Additive output has alpha multiplied into the colour
// already and writes 1, so a blend that scales by source alpha does not apply it twice.
const char* const ParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vStreak;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    float edge = vStreak > 0.5 ? abs(vCorner.x) : length(vCorner);
    float alpha = vColor.a * (1.0 - smoothstep(0.4, 1.0, edge));
    if (alpha <= 0.003) {
        discard;
    }
    fragColor = uAdditive > 0.5 ? vec4(vColor.rgb * alpha, 1.0) : vec4(vColor.rgb, alpha);
}
)";

// A uRect of (0, 0, 1, 1) covers the viewport; (0.25, 0.25, 0.5, 0.5) covers -0.5..0.5 in clip
// space. The texture always spans the whole rectangle, with vUv (0, 0) at its bottom left.
const char* const ScreenVertex = R"(
layout(location = 0) in vec3 aCorner;   // x, z in -0.5..0.5 (the shared unit quad)
uniform vec4 uRect;                     // x, y, width, height in viewport units
out vec2 vUv;
void main() {
    vUv = aCorner.xz + 0.5;
    vec2 position = uRect.xy + vUv * uRect.zw;
    gl_Position = vec4(position * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky goes on the far plane after the opaque meshes, so only the pixels they left are shaded.
// The view ray is linear across the screen, so its corners' rays interpolate exactly.
const char* const SkyVertex = R"(
layout(location = 0) in vec3 aCorner;   // x, z in -0.5..0.5 (the shared unit quad)
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 ndc = aCorner.xz * 2.0;
    vec4 nearPoint = uInverseViewProjection * vec4(ndc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The interpolated ray is not of unit length, hence the normalize. Directions at or below the
// horizon take the horizon colour, and the sky colour is reached at y = 0.4. The square root
// speeds up the change near the horizon: y = 0.1 gives 0.25, which is already half way.
const char* const SkyFragment = R"(
in vec3 vDirection;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
out vec4 fragColor;
void main() {
    float height = clamp(normalize(vDirection).y * 2.5, 0.0, 1.0);
    fragColor = vec4(mix(uHorizonColor, uSkyColor, sqrt(height)), 1.0);
}
)";

// Uses the same two output forms as the particles: colour times alpha with alpha 1 when additive,
// otherwise straight alpha left for the blend to apply.
const char* const OverlayFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uAdditive;
out vec4 fragColor;
void main() {
    vec4 color = uColor * texture(uTexture, vUv);
    fragColor = uAdditive > 0.5 ? vec4(color.rgb * color.a, 1.0) : color;
}
)";

// On a 1920 × 1080 screen, (0, 0) lands on the bottom left corner at (-1, -1) and (960, 540) on
// the centre. uScreenSize is a divisor, so neither part may be zero.
const char* const InterfaceVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels from the bottom left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;     // RGBA8, normalized
uniform vec2 uScreenSize;                // pixels
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The grey is taken after the tint, so it reflects the colour that would have been shown: pure red
// becomes 0.299. The weights add up to 1, which keeps white white, and alpha is untouched, so
// shapes and soft edges stay the same.
const char* const InterfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uDesaturate;  // 1: draw the luminance (Rec. 601 weights) instead of the colour
out vec4 fragColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
    if (uDesaturate > 0.5) {
        color.rgb = vec3(dot(color.rgb, vec3(0.299, 0.587, 0.114)));
    }
    fragColor = color;
}
)";

}  // namespace backend::gl
