// A dot circles the screen; each frame keeps 95% of the last one's picture
// (iChannel0 is the plane itself), so the dot leaves a fading trail.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    vec3 last = texture(iChannel0, uv).rgb * 0.95;
    vec2 centre = iResolution.xy * (0.5 + 0.35 * vec2(cos(iTime * 3.0), sin(iTime * 3.0)));
    float spot = smoothstep(9.0, 6.0, length(fragCoord - centre));
    fragColor = vec4(max(last, spot * vec3(1.0, 0.6, 0.2)), 1.0);
}
