#include "gl/Shaders.h"

namespace quenda {
namespace shaders {

const char* const kSurfaceVertex = R"(#version 330 core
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
uniform int uVertexColor;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    vec3 position = uBlend > 0.0 ? mix(aPosition, aNextPosition, uBlend) : aPosition;
    vec3 normal = uBlend > 0.0 ? mix(aNormal, aNextNormal, uBlend) : aNormal;
    vec4 world = uModel * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * normal;
    vTexCoord = aTexCoord;
    vColor = uVertexColor != 0 ? aColor : vec4(1.0);
    gl_Position = uProjection * uView * world;
}
)";

// What both fragment shaders start with: the inputs, and the normal of the
// surface turned toward the eye, so that both sides of a face are lit alike.
#define FRAGMENT_COMMON                                                              \
    "#version 330 core\n"                                                           \
    "in vec3 vWorld;\n"                                                             \
    "in vec3 vNormal;\n"                                                            \
    "in vec2 vTexCoord;\n"                                                          \
    "in vec4 vColor;\n"                                                             \
    "uniform vec3 uEye;\n"                                                          \
    "uniform int uFlat;\n"                                                          \
    "vec3 surfaceNormal(vec3 fallback) {\n"                                         \
    "    vec3 n = uFlat != 0 ? cross(dFdx(vWorld), dFdy(vWorld)) : vNormal;\n"      \
    "    n = length(n) > 0.0 ? normalize(n) : fallback;\n"                          \
    "    if (dot(n, uEye - vWorld) < 0.0) n = -n;\n"                                \
    "    return n;\n"                                                               \
    "}\n"

const char* const kSurfaceFragment = FRAGMENT_COMMON R"(
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform int uOperation;
uniform vec4 uColor;
uniform int uLighting;
uniform mat4 uView;
uniform float uGlobalAlpha;
out vec4 fragColor;

void main() {
    vec3 n = surfaceNormal(vec3(0.0, 0.0, -1.0));
    vec3 toEye = normalize(uEye - vWorld);
    float lit = uLighting != 0 ? 0.3 + 0.7 * max(dot(n, toEye), 0.0) : 1.0;
    vec3 viewNormal = normalize(mat3(uView) * n);
    vec2 envCoord = vec2(viewNormal.x, -viewNormal.y) * 0.5 + 0.5;
    vec4 t0 = texture(uTex0, vTexCoord);
    vec4 t1 = texture(uTex1, vTexCoord);
    vec4 t2 = texture(uTex2, vTexCoord);
    vec4 c;
    float alpha = 1.0;
    if (uOperation == 2) {            // colour key
        if (max(t0.r, max(t0.g, t0.b)) < 1.0 / 255.0) discard;
        c = t0 * lit;
    } else if (uOperation == 4) {     // environment
        c = texture(uTex0, envCoord);
    } else if (uOperation == 8) {     // alpha of the texture
        c = t0 * lit;
        alpha = t0.a;
    } else if (uOperation == 16) {
        c = (t0 + t1) * lit;
    } else if (uOperation == 32) {
        c = t0 * lit + texture(uTex1, envCoord);
    } else if (uOperation == 64) {
        c = (t0 - t1) * lit;
    } else if (uOperation == 128) {
        c = (t0 + t1 - 0.5) * lit;
    } else if (uOperation == 256) {
        c = (t0 + t1 - 0.5) * lit * 2.0;
    } else if (uOperation == 512) {
        c = (t0 + t1 - t0 * t1) * lit;
    } else if (uOperation == 1024) {
        c = t0 * t1 * lit;
    } else if (uOperation == 2048) {
        c = t0 * t1 * lit * 4.0;
    } else if (uOperation == 4096) {  // t2 as a normal map, the light toward the viewer
        vec3 bump = normalize(t2.rgb * 2.0 - 1.0);
        c = t0 * max(bump.z, 0.0);
    } else if (uOperation == 32768) { // environment bump mapping
        c = texture(uTex1, envCoord + (t2.rg - 0.5) * 0.2);
    } else if (uOperation == 65536) { // alpha test
        if (t0.a < 0.5) discard;
        c = t0 * lit;
    } else if (uOperation == 262144) {
        c = t0 * lit;
        alpha = uGlobalAlpha;
    } else {
        c = t0 * lit;
    }
    c *= uColor * vColor;
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), alpha * uColor.a * vColor.a);
}
)";

const char* const kLightFragment = FRAGMENT_COMMON R"(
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

}  // namespace shaders
}  // namespace quenda
