// Heat over the scene: what the layers below drew, bent by moving waves.
// uProgress runs from 0 to 1 over the effect; the waves swell and settle.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    float strength = sin(3.14159265 * uProgress) * 0.012;
    vec2 bend = vec2(sin(uv.y * 40.0 + iTime * 6.0), cos(uv.x * 30.0 - iTime * 5.0)) * strength;
    vec3 scene = texture(iChannel0, clamp(uv + bend, 0.0, 1.0)).rgb;
    fragColor = vec4(scene * (1.0 + 0.15 * sin(3.14159265 * uProgress)), 1.0);
}
