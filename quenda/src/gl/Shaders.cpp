/*
 * Assembles the GLSL source for drawing surfaces, adding light passes and presenting the finished
 * frame. A surface variant is turned into preprocessor definitions placed ahead of fixed source
 * text, so one text yields many programs. SurfaceVariant::of first reduces a request to the
 * settings that affect the result, which keeps the number of programs down. The vertex and
 * fragment text of a program must come from matching settings, because the definitions also decide
 * which values pass between the stages.
 */
#include "gl/Shaders.h"

#include "quenda/Mesh.h"

namespace quenda {
namespace shaders {
namespace {

// Blends two keyframes, moves the result to world space and projects it. A share of 0.25 takes
// three quarters of the current frame and a quarter of the next; at 0 the next frame's attributes
// have no influence. The upper 3x3 of the model matrix is enough for normals as long as objects
// are not scaled. The blended normal may be shorter than 1, which surfaceNormal in the fragment
// stage corrects.
const char* const kSurfaceVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aTexCoord;
in vec4 aColor;
in vec3 aNextPosition;
in vec3 aNextNormal;
uniform float uBlend;  // keyframes: the next frame's share
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vTexCoord;
out vec4 vColor;
#if VERTEX_COLOR
in float aLayers;
out float vLayers;
#endif
// A light's pass lands exactly where its surface was drawn.
invariant gl_Position;
void main() {
    vec3 position = uBlend > 0.0 ? mix(aPosition, aNextPosition, uBlend) : aPosition;
    vec3 normal = uBlend > 0.0 ? mix(aNormal, aNextNormal, uBlend) : aNormal;
    vec4 world = uModel * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * normal;
    vTexCoord = aTexCoord;
#if VERTEX_COLOR
    vColor = aColor;
    vLayers = aLayers;
#else
    vColor = vec4(1.0);
#endif
    gl_Position = uProjection * uView * world;
}
)";

// What both fragment shaders start with: the inputs, and the normal of the
// surface turned toward the eye, so that both sides of a face are lit alike.
const char* const kFragmentCommon = R"(
#if VERTEX_COLOR
in float vLayers;
#endif
in vec3 vWorld;
in vec3 vNormal;
in vec2 vTexCoord;
in vec4 vColor;
uniform vec3 uEye;
vec3 surfaceNormal(vec3 fallback) {
#if FLAT
    vec3 n = cross(dFdx(vWorld), dFdy(vWorld));
#else
    vec3 n = vNormal;
#endif
    n = length(n) > 0.0 ? normalize(n) : fallback;
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    return n;
}
)";

// Every texture operation is one path, chosen by OPERATION when the program
// is built; what a path does not use, the compiler leaves out.
const char* const kSurfaceFragment = R"(
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform vec4 uColor;
uniform mat4 uView;
uniform float uGlobalAlpha;
out vec4 fragColor;

void main() {
    vec3 n = surfaceNormal(vec3(0.0, 0.0, -1.0));
#if LIGHTING
    vec3 toEye = normalize(uEye - vWorld);
    float lit = 0.3 + 0.7 * max(dot(n, toEye), 0.0);
#else
    float lit = 1.0;
#endif
    vec3 viewNormal = normalize(mat3(uView) * n);
    vec2 envCoord = vec2(viewNormal.x, -viewNormal.y) * 0.5 + 0.5;
    vec4 t0 = texture(uTex0, vTexCoord);
    vec4 t1 = texture(uTex1, vTexCoord);
    vec4 t2 = texture(uTex2, vTexCoord);
    vec4 c;
    float alpha = 1.0;
#if OPERATION == 2                  // colour key
    if (max(t0.r, max(t0.g, t0.b)) < 1.0 / 255.0) discard;
    c = t0 * lit;
#elif OPERATION == 4                // environment
    c = texture(uTex0, envCoord);
#elif OPERATION == 8                // alpha of the texture
    c = t0 * lit;
    alpha = t0.a;
#elif OPERATION == 16
    c = (t0 + t1) * lit;
#elif OPERATION == 32
    c = t0 * lit + texture(uTex1, envCoord);
#elif OPERATION == 64
    c = (t0 - t1) * lit;
#elif OPERATION == 128
    c = (t0 + t1 - 0.5) * lit;
#elif OPERATION == 256
    c = (t0 + t1 - 0.5) * lit * 2.0;
#elif OPERATION == 512
    c = (t0 + t1 - t0 * t1) * lit;
#elif OPERATION == 1024
    c = t0 * t1 * lit;
#elif OPERATION == 2048
    c = t0 * t1 * lit * 4.0;
#elif OPERATION == 4096             // t2 as a normal map, the light toward the viewer
    vec3 bump = normalize(t2.rgb * 2.0 - 1.0);
    c = t0 * max(bump.z, 0.0);
#elif OPERATION == 32768            // environment bump mapping
    c = texture(uTex1, envCoord + (t2.rg - 0.5) * 0.2);
#elif OPERATION == 65536            // alpha test
    if (t0.a < 0.5) discard;
    c = t0 * lit;
#elif OPERATION == 262144
    c = t0 * lit;
    alpha = uGlobalAlpha;
#else
    c = t0 * lit;
#endif
#if VERTEX_COLOR
    c *= uColor * vColor;
    alpha *= uColor.a * vColor.a;
    // n copies blended one over the other let through (1 - alpha)^n.
    if (vLayers > 1.0) alpha = 1.0 - pow(1.0 - alpha, vLayers);
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), alpha);
#else
    c *= uColor;
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), alpha * uColor.a);
#endif
}
)";

// Lights one pixel from a point light with a projected pattern. Pixels at or beyond the radius are
// discarded; at distance 5 of radius 10 the falloff is read at 0.5. The direction is turned into
// longitude and latitude, so a pixel straight along +x reads the middle of the pattern.
// surfaceNormal turns the normal toward the eye, so a face gets light when eye and light are on
// the same side of it. The centre itself has no direction and uses +y to avoid dividing by zero.
const char* const kLightFragment = R"(
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform vec3 uLightCenter;
uniform float uLightRadius;
out vec4 fragColor;
void main() {
    vec3 d = vWorld - uLightCenter;
    float dist = length(d);
    if (dist >= uLightRadius) discard;
    vec3 dir = dist > 0.0 ? d / dist : vec3(0.0, 1.0, 0.0);
    vec3 n = surfaceNormal(-dir);
    float facing = max(dot(n, -dir), 0.0);
    // The 2D texture is projected from the centre; the 1D texture is the
    // falloff, read along its width from the centre to the rim.
    vec2 projected = vec2(atan(dir.z, dir.x) / 6.2831853 + 0.5, asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    vec3 pattern = texture(uTex0, projected).rgb;
    vec3 falloff = texture(uTex1, vec2(dist / uLightRadius, 0.5)).rgb;
    fragColor = vec4(pattern * falloff * facing, 1.0);
}
)";

// One triangle that covers the target.
const char* const kPresentVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Writes the frame scaled by uKeep, with alpha 1, after optional edge smoothing. uTexel must be
// the size of one frame texel in texture coordinates, as the neighbours are found with it. With a
// brightest luma of 0.8 and a darkest of 0.75 the range 0.05 is below the threshold 0.1, and the
// pixel stays as it is. Past that test the range is above zero, so dividing by it is defined. A
// share of 0.5 mixes in 0.1875 of the neighbour; a share of 1 would give 0.75 and is capped at
// 0.5.
const char* const kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
uniform float uKeep;
uniform vec2 uTexel;
out vec4 fragColor;
#if FILTER
// Antialiasing after the fact, from the pixel and its eight neighbours read
// as they are (a software renderer filters each read at a high price): a
// pixel that stands out from its neighbourhood across an edge takes on some
// of the colour beyond the edge, as much as a staircase step covers it.
vec3 at(float x, float y) { return texture(uFrame, vUv + vec2(x, y) * uTexel).rgb; }
vec3 antialiased() {
    const vec3 toLuma = vec3(0.299, 0.587, 0.114);
    vec3 m = at(0.0, 0.0), n = at(0.0, 1.0), s = at(0.0, -1.0), e = at(1.0, 0.0), w = at(-1.0, 0.0);
    float lm = dot(m, toLuma), ln = dot(n, toLuma), ls = dot(s, toLuma), le = dot(e, toLuma), lw = dot(w, toLuma);
    float lnw = dot(at(-1.0, 1.0), toLuma), lne = dot(at(1.0, 1.0), toLuma);
    float lsw = dot(at(-1.0, -1.0), toLuma), lse = dot(at(1.0, -1.0), toLuma);
    float lo = min(lm, min(min(ln, ls), min(le, lw)));
    float hi = max(lm, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    // Low contrast is left alone: no edge worth the blur.
    if (range < max(0.0312, hi * 0.125)) return m;
    float around = (2.0 * (ln + ls + le + lw) + lnw + lne + lsw + lse) / 12.0;
    float share = clamp(abs(around - lm) / range, 0.0, 1.0);
    share = share * share * (3.0 - 2.0 * share);
    float amount = min(share * share * 0.75, 0.5);
    // An edge along the rows changes across them, and the other way round.
    float acrossRows = abs(lnw - 2.0 * lw + lsw) + 2.0 * abs(ln - 2.0 * lm + ls) + abs(lne - 2.0 * le + lse);
    float acrossColumns = abs(lnw - 2.0 * ln + lne) + 2.0 * abs(lw - 2.0 * lm + le) + abs(lsw - 2.0 * ls + lse);
    bool rows = acrossRows >= acrossColumns;
    vec3 a = rows ? n : w, b = rows ? s : e;
    float la = rows ? ln : lw, lb = rows ? ls : le;
    return mix(m, abs(la - lm) >= abs(lb - lm) ? a : b, amount);
}
#endif
void main() {
#if FILTER
    vec3 c = antialiased();
#else
    vec3 c = texture(uFrame, vUv).rgb;
#endif
    fragColor = vec4(c * uKeep, 1.0);
}
)";

// Writes the definitions that the #if lines of the surface and light sources test. The version
// text comes first because GLSL accepts nothing but comments and white space before a #version
// line. All four names are defined, with 0 for off, since GLSL does not treat an undefined name in
// #if as 0 the way C++ does.
std::string header(const SurfaceVariant& v, GlslDialect dialect) {
    return std::string(glslVersion(dialect)) + "#define OPERATION " + std::to_string(v.operation) + "\n#define LIGHTING " +
           (v.lighting ? "1" : "0") + "\n#define FLAT " + (v.flat ? "1" : "0") + "\n#define VERTEX_COLOR " +
           (v.vertexColor ? "1" : "0") + "\n";
}

}  // namespace

// Maps an operation to the shader path that draws it. An operation listed here needs an #if branch
// in kSurfaceFragment with the same number; without one it would silently get the plain path
// there. The comparison is by whole value, not by bit.
uint32_t SurfaceVariant::pathOf(uint32_t operation) {
    switch (operation) {
        case TEXMOD_COLORKEY:
        case TEXMOD_ENVIRONMENT:
        case TEXMOD_ALPHATEXT:
        case TEXMOD_MULTITEXTADD:
        case TEXMOD_MULTITEXTADDENVIRO:
        case TEXMOD_SUBSTRACT:
        case TEXMOD_ADDSIGNED:
        case TEXMOD_ADDSIGNED2X:
        case TEXMOD_ADDSMOOTH:
        case TEXMOD_MODULATE:
        case TEXMOD_MODULATE4X:
        case TEXMOD_DOTPRODUCT3:
        case TEXMOD_BUMPMAPPING:
        case TEXMOD_ALPHATEST:
        case TEXMOD_GLOBALALPHA: return operation;
        // TEXMOD_GLENZ and TEXMOD_NOTEXTUREWRAP end here too: they differ from a plain texture in
        // blending and in the sampler, which the renderer sets outside the shader. They can thus
        // share the plain program.
        default: return TEXMOD_NONE;  // t0 x lit
    }
}

// Clears settings that would not change the picture, so that such requests give equal variants. An
// environment map asked for with lighting comes out unlit but keeps `flat`, because its lookup
// uses the normal. A plain texture asked for flat and unlit comes out with `flat` off.
SurfaceVariant SurfaceVariant::of(uint32_t operation, bool lighting, bool flat, bool vertexColor) {
    SurfaceVariant v;
    v.operation = pathOf(operation);
    const bool environment = v.operation == TEXMOD_ENVIRONMENT || v.operation == TEXMOD_MULTITEXTADDENVIRO ||
                             v.operation == TEXMOD_BUMPMAPPING;
    // Paths that ignore the light leave it out; the normal matters only to
    // the light and to environment maps.
    v.lighting = lighting && v.operation != TEXMOD_ENVIRONMENT && v.operation != TEXMOD_DOTPRODUCT3 &&
                 v.operation != TEXMOD_BUMPMAPPING;
    v.flat = flat && (v.lighting || environment);
    v.vertexColor = vertexColor;
    return v;
}

// The fragment stage must be built from a variant with the same vertexColor, since vLayers exists
// in both stages or in neither.
std::string surfaceVertex(const SurfaceVariant& variant, GlslDialect dialect) {
    return header(variant, dialect) + kSurfaceVertex;
}

// The order matters: the common part declares the inputs and surfaceNormal, which the main
// function after it uses, and both test the definitions in the header.
std::string surfaceFragment(const SurfaceVariant& variant, GlslDialect dialect) {
    return header(variant, dialect) + kFragmentCommon + kSurfaceFragment;
}

// Only `flat` varies here. The other settings keep their defaults, which must agree with the
// default variant that the light program passes to surfaceVertex.
std::string lightFragment(bool flat, GlslDialect dialect) {
    SurfaceVariant v;
    v.flat = flat;
    return header(v, dialect) + kFragmentCommon + kLightFragment;
}

std::string presentVertex(GlslDialect dialect) {
    // The literal starts with its own line break.
    return std::string(glslVersion(dialect)) + (kPresentVertex + 1);
}

// FILTER is defined before the source because it selects code at compile time: without the filter
// the program reads one texel position per pixel instead of nine. The surface definitions are left
// out, as this source tests none of them.
std::string presentFragment(bool filter, GlslDialect dialect) {
    return std::string(glslVersion(dialect)) + "#define FILTER " + (filter ? "1" : "0") + "\n" + kPresentFragment;
}

}  // namespace shaders
}  // namespace quenda
