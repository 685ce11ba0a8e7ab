// The breakdown: a sea at sunset under three ridges of hills drifting past at
// their own depths, the sun sinking (uSink, 0 to 1) and swelling with the
// kick (uKick) when it comes back.

const vec3 kNight = vec3(0.031, 0.039, 0.110);
const vec3 kViolet = vec3(0.290, 0.110, 0.420);
const vec3 kPink = vec3(0.950, 0.250, 0.560);
const vec3 kGold = vec3(1.000, 0.620, 0.250);

float hash(float n) { return fract(sin(n) * 43758.5453); }

// A ridge's height over the horizon at x: a few waves, never quite repeating.
float ridge(float x, float seed) {
    return 0.06 * sin(x * 1.7 + seed) + 0.035 * sin(x * 4.3 + seed * 2.1) + 0.015 * sin(x * 11.0 + seed * 3.7);
}

vec3 sky(vec2 p, vec2 sun) {
    float h = clamp(p.y / 0.9, 0.0, 1.0);
    vec3 c = mix(kGold, kPink, smoothstep(0.0, 0.18, h));
    c = mix(c, kViolet, smoothstep(0.12, 0.5, h));
    c = mix(c, kNight, smoothstep(0.45, 1.0, h));
    // A few stars where the sky is dark.
    vec2 cell = floor(p * 90.0);
    float star = step(0.996, hash(cell.x * 17.0 + cell.y * 131.0));
    c += star * smoothstep(0.5, 0.9, h) * 0.7;
    return c;
}

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 p = (2.0 * fragCoord - iResolution.xy) / iResolution.y;
    float px = 2.0 / iResolution.y;
    float horizon = -0.18;
    p.y -= horizon;
    vec2 sun = vec2(0.0, 0.30 - 0.34 * uSink);
    float radius = 0.26 + 0.03 * uKick;

    vec3 c;
    if (p.y > 0.0) {
        c = sky(p, sun);
        float d = length(p - sun);
        // The disc, cut by bands that widen towards its foot.
        float below = clamp((sun.y - p.y) / radius, 0.0, 1.0);
        float cut = step(0.0, sun.y - p.y) * step(fract(below * 6.0), 0.45 * below);
        float disc = (1.0 - smoothstep(radius - px, radius + px, d)) * (1.0 - cut);
        vec3 sunColor = mix(kGold, vec3(1.0, 0.95, 0.75), smoothstep(-radius, radius, p.y - sun.y));
        c = mix(c, sunColor, disc);
        c += kPink * (0.35 + 0.5 * uKick) * exp(-3.0 * max(d - radius, 0.0));
    } else {
        // The sea: the sky mirrored, darker, broken by swell; the sun's path on it.
        float depth = -p.y;
        float swell = sin(p.x * 40.0 / (depth + 0.05) + iTime * 2.0) * sin(depth * 90.0 - iTime * 1.3);
        vec2 q = vec2(p.x + 0.01 * swell, depth * 1.6);
        c = sky(q, sun) * 0.45;
        float path = exp(-abs(p.x) * (6.0 + 30.0 * depth)) * (0.5 + 0.5 * swell);
        c += kGold * path * (0.8 + 0.6 * uKick) * (1.0 - uSink * 0.5);
        c = mix(c, kNight, smoothstep(0.0, 0.8, depth));
    }

    // Three ridges of hills, nearer ones darker and quicker; the near ones
    // stand on the shore at the sides and leave the sea open in the middle.
    for (int i = 0; i < 3; ++i) {
        float k = float(i);
        float x = p.x * (1.0 + 0.5 * k) + iTime * (0.03 + 0.05 * k);
        float sides = smoothstep(0.2, 1.4, abs(p.x)) * (0.05 + 0.12 * k);
        float top = 0.04 + 0.05 * (2.0 - k) + ridge(x, 7.0 * k + 1.0) * (0.6 + 0.3 * k) + sides;
        float bottom = -0.02 - 0.5 * smoothstep(0.3, 1.6, abs(p.x)) * k;
        float inside = (1.0 - smoothstep(top - px, top + px, p.y)) * smoothstep(bottom - px, bottom + px, p.y);
        vec3 hill = mix(mix(kPink, kViolet, 0.55), kNight * 0.6, k / 2.0);
        // Haze: the far ridge takes the light of the sky behind it.
        hill += kGold * 0.12 * (2.0 - k) * exp(-2.0 * abs(p.x - sun.x));
        c = mix(c, hill, inside);
    }
    fragColor = vec4(c, 1.0);
}
