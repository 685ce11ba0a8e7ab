// What the layers below drew (iChannel0), with its bright parts spread
// around and added back: a bloom of uAmount.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    vec2 texel = 2.0 / iResolution.xy;
    vec3 scene = texture(iChannel0, uv).rgb;
    vec3 glow = vec3(0.0);
    for (int x = -4; x <= 4; ++x) {
        for (int y = -4; y <= 4; ++y) {
            glow += max(texture(iChannel0, uv + vec2(x, y) * texel).rgb - 0.5, 0.0);
        }
    }
    fragColor = vec4(scene + glow * (uAmount * 4.0 / 81.0), 1.0);
}
