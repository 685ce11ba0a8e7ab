// Over the drops: the frame's colours split apart from the centre on every
// kick (uKick), its corners darkened, its darks pushed to the show's navy.

const vec3 kNight = vec3(0.031, 0.039, 0.110);

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    vec2 fromCentre = uv - 0.5;
    vec2 split = fromCentre * (0.004 + 0.018 * uKick);
    vec3 c;
    c.r = texture(iChannel0, uv + split).r;
    c.g = texture(iChannel0, uv).g;
    c.b = texture(iChannel0, uv - split).b;
    // A gentle S-curve, then the darks lifted towards navy rather than grey.
    c = c * c * (3.0 - 2.0 * c);
    c = mix(kNight, vec3(1.0), c);
    float vignette = 1.0 - 0.55 * dot(fromCentre, fromCentre) * 2.0;
    fragColor = vec4(c * vignette, 1.0);
}
