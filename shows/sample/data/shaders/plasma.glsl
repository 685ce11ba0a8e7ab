// Three waves summed and coloured; uWarp (0 to 1) tightens them.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 p = (2.0 * fragCoord - iResolution.xy) / iResolution.y;
    float k = 3.0 + 4.0 * uWarp;
    float v = sin(p.x * k + iTime) + sin(p.y * (k + 1.0) - iTime * 1.3) + sin(length(p) * k * 1.5 - iTime * 2.0);
    vec3 colour = 0.5 + 0.5 * cos(v * 1.5 + vec3(0.0, 2.0, 4.0));
    fragColor = vec4(colour, 1.0);
}
