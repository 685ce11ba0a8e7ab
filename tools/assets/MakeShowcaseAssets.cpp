// Writes the data files of the showcase show: its models (OBJ with MTL),
// textures in its palette, its camera paths, and its titles set in DejaVu
// (Debian's fonts-dejavu-core). Everything else comes from formulas, so
// running it again gives the same bytes.
//
//   MakeShowcaseAssets <folder> [<font folder>]
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};
// Clamping t means a caller may overshoot: the sun passes v * 1.4 - 0.2, which is below 0 near the
// top and above 1 near the bottom, and gets plain amber and plain rose there.
Colour mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scaled(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Colour added(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// The palette: night, dusk violet, rose, amber and a cold cyan for accents.
const Colour kNight{0.03, 0.04, 0.11};
const Colour kViolet{0.20, 0.10, 0.38};
const Colour kRose{0.86, 0.24, 0.52};
const Colour kAmber{1.00, 0.66, 0.30};
const Colour kCyan{0.36, 0.88, 1.00};

// A gradient through stops at 0..1.
Colour ramp(const std::vector<std::pair<double, Colour>>& stops, double t) {
    // The stops must be non-empty and in ascending order; t at or before the first stop gets its
    // colour, and t past the last one falls through to the final return.
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            // The earlier tests failed, so t lies above the previous stop and the divisor is above
            // zero. In the sky, v = 0.37 lies between the stops 0.22 and 0.52: 0.15 / 0.30 gives
            // half violet, half rose.
            return mix(stops[i - 1].second, stops[i].second,
                       (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first));
        }
    }
    return stops.back().second;
}

// Clamping comes before the conversion, so sums of light above 1 saturate at 255 instead of
// wrapping round to dark values. 0.5 becomes 127.5 and rounds to 128.
uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

struct Pixel {
    Colour c;
    double a = 1;
};

// Calls `at` once a pixel with coordinates at the pixel's centre, v growing downwards: with w = 4,
// u takes 0.125, 0.375, 0.625 and 0.875. A failure is reported here and returned, so the caller
// only has to gather the result.
bool writePng(const std::string& path, int w, int h, const std::function<Pixel(double, double)>& at) {
    std::vector<uint8_t> data(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel p = at((x + 0.5) / w, (y + 0.5) / h);
            uint8_t* d = &data[(static_cast<size_t>(y) * w + x) * 4];
            d[0] = byte(p.c.r);
            d[1] = byte(p.c.g);
            d[2] = byte(p.c.b);
            d[3] = byte(p.a);
        }
    }
    if (stbi_write_png(path.c_str(), w, h, 4, data.data(), w * 4)) return true;
    std::fprintf(stderr, "MakeShowcaseAssets: cannot write %s\n", path.c_str());
    return false;
}

// Binary mode keeps '\n' as one byte on every platform, which the identical output relies on.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The text may still sit in the stream's buffer, so flushing before the test lets a failed
    // write show up here. A file that did not open fails the same test.
    if (out.flush()) return true;
    std::fprintf(stderr, "MakeShowcaseAssets: cannot write %s\n", path.c_str());
    return false;
}

// Deterministic hash noise in [0, 1).
double hash(int i, int j) {
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffffff) / double(0x1000000);
}

// Text set in a TrueType font, white, its coverage as alpha, centred in a
// w x h image; a line of text fills `em` of the height.
class Typesetter {
public:
    // stb_truetype keeps a pointer to the font's bytes instead of copying them, so font_ must stay
    // unchanged as long as info_ is used. A file that can't be read leaves font_ empty, and the
    // first test then stops before its data is touched.
    bool load(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        font_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !font_.empty() && stbtt_InitFont(&info_, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0));
    }

    // Works in two passes: the first collects each letter's pen position and the line's width, the
    // second draws the letters into a coverage buffer from the centred start. The picture is then
    // written from that buffer.
    bool write(const std::string& path, const std::string& text, int w, int h, double em, double tracking) const {
        // Scale from font units to pixels, chosen so that ascent to descent spans h * em: the
        // title's 80 * 0.9 gives 72 pixels.
        const float scale = stbtt_ScaleForPixelHeight(&info_, float(h * em));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        // The width first, to centre the line.
        std::vector<float> xs;
        float x = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, text[i], &advance, &bearing);
            xs.push_back(x);
            // Tracking is a fraction of the line's height, added after each letter: 0.16 of the
            // title's 72 pixels is 11.52 pixels.
            x += advance * scale + float(tracking * h * em);
            if (i + 1 < text.size()) x += stbtt_GetCodepointKernAdvance(&info_, text[i], text[i + 1]) * scale;
        }
        // The last letter has no gap after it; leaving its tracking in would push the line to the
        // left of centre.
        x -= float(tracking * h * em);
        const float left = (w - x) / 2;
        // descent is negative and y grows downwards. With h = 80, an ascent of 60 pixels and a
        // descent of -12, the baseline is (80 + 48) / 2 = 64, so the line runs from 4 to 76 with
        // equal margins.
        const int baseline = int(std::lround((h + (ascent + descent) * scale) / 2));
        std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
        for (size_t i = 0; i < text.size(); ++i) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The fraction of a pixel is rendered into the glyph and the whole part goes into ox
            // below: a pen at 20.75 gives shift 0.75 and column 20. The box and the bitmap must
            // get the same shift, or their sizes may disagree.
            const float shift = left + xs[i] - std::floor(left + xs[i]);
            stbtt_GetCodepointBitmapBoxSubpixel(&info_, text[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box; its advance is already in xs, so nothing is lost by
            // skipping it.
            if (gw <= 0 || gh <= 0) continue;
            std::vector<uint8_t> glyph(static_cast<size_t>(gw) * gh);
            stbtt_MakeCodepointBitmapSubpixel(&info_, glyph.data(), gw, gh, gw, scale, scale, shift, 0, text[i]);
            const int ox = int(std::floor(left + xs[i])) + x0, oy = baseline + y0;
            for (int gy = 0; gy < gh; ++gy) {
                for (int gx = 0; gx < gw; ++gx) {
                    const int px = ox + gx, py = oy + gy;
                    // Text wider or taller than the image is cut at its edges instead of writing
                    // outside the buffer.
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    uint8_t& c = coverage[static_cast<size_t>(py) * w + px];
                    // Boxes of neighbouring letters can overlap after kerning. Taking the larger
                    // value keeps the empty part of one box from wiping out the letter beside it.
                    c = std::max(c, glyph[static_cast<size_t>(gy) * gw + gx]);
                }
            }
        }
        return writePng(path, w, h, [&](double u, double v) {
            // Undoes the pixel-centre mapping of writePng: (x + 0.5) / w * w truncates back to x.
            // The min guards the last row and column against rounding.
            const int px = std::min(w - 1, int(u * w)), py = std::min(h - 1, int(v * h));
            const double a = coverage[static_cast<size_t>(py) * w + px] / 255.0;
            // Coverage scales the colour as well as the alpha, so a half-covered edge pixel is 0.5
            // grey with alpha 0.5.
            return Pixel{{a, a, a}, a};
        });
    }

private:
    std::vector<unsigned char> font_;
    stbtt_fontinfo info_{};
};

// A mesh written as OBJ: corners with position, texture coordinates and
// normal, and triangles of one material over them.
class Mesh {
public:
    struct Corner {
        double x, y, z, u, v, nx, ny, nz;
    };
    // Returns the index that triangle() expects. It is at least 1, which lets sheet() use 0 for
    // "not set yet".
    size_t add(const Corner& c) {
        corners_.push_back(c);
        return corners_.size();  // OBJ counts from 1
    }
    void triangle(size_t a, size_t b, size_t c) { triangles_.insert(triangles_.end(), {a, b, c}); }
    void triangle(const Corner& a, const Corner& b, const Corner& c) { triangle(add(a), add(b), add(c)); }
    // A flat triangle: every corner takes the face's normal.
    void facet(Corner a, Corner b, Corner c) {
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (n > 0) nx /= n, ny /= n, nz /= n;
        for (Corner* k : {&a, &b, &c}) k->nx = nx, k->ny = ny, k->nz = nz;
        triangle(a, b, c);
    }
    // Position, texture coordinate and normal are written once for each corner, so their three
    // lists run in step and one index serves for all of them. Fixed notation with three decimals
    // keeps the text the same from run to run.
    std::string obj(const std::string& mtl, const std::string& material) const {
        std::ostringstream o;
        o << std::setprecision(3) << std::fixed << "# generated by MakeShowcaseAssets\nmtllib " << mtl << "\n";
        for (const Corner& c : corners_) {
            o << "v " << c.x << ' ' << c.y << ' ' << c.z << "\nvt " << c.u << ' ' << c.v << "\nvn " << c.nx << ' '
              << c.ny << ' ' << c.nz << '\n';
        }
        o << "usemtl " << material << '\n';
        for (size_t i = 0; i + 3 <= triangles_.size(); i += 3) {
            o << "f";
            for (size_t k = i; k < i + 3; ++k)
                o << ' ' << triangles_[k] << '/' << triangles_[k] << '/' << triangles_[k];
            o << '\n';
        }
        return o.str();
    }

private:
    std::vector<Corner> corners_;
    std::vector<size_t> triangles_;
};

using Surface = std::function<Mesh::Corner(double, double)>;

// A smooth surface of columns x rows quads from a function of (s, t) in [0, 1].
Mesh sheet(int columns, int rows, const Surface& at) {
    Mesh m;
    size_t first = 0;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            const size_t index = m.add(at(double(i) / columns, double(j) / rows));
            if (!first) first = index;
        }
    }
    const size_t stride = size_t(columns) + 1;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // The quad's corners in order round it. With 4 columns the stride is 5, so the quad at
            // i = 2, j = 1 has a = 1 + 5 + 2 = 8, b = 9, c = 14 and d = 13.
            const size_t a = first + size_t(j) * stride + size_t(i), b = a + 1, c = b + stride, d = a + stride;
            m.triangle(a, b, c);
            m.triangle(a, c, d);
        }
    }
    return m;
}

// A tube of radius r around a closed curve, with normals from the curve's frame.
Mesh tube(int along, int around, double r, const std::array<double, 3>& axis,
          const std::function<void(double, double[3])>& curve) {
    // s runs along the curve and t round the tube, so the ring's 40 by 4 makes 320 triangles. A
    // small `around` gives a coarse section, but the normals are those of a round tube, so it
    // still shades smoothly.
    return sheet(along, around, [&](double s, double t) {
        double p[3], q[3];
        curve(s, p);
        // The tangent is a forward difference, so at s = 1 the curve is asked for 1.001 and must
        // simply carry on round. It must also move between the two points, as the length is
        // divided by below.
        curve(s + 1e-3, q);
        double tx = q[0] - p[0], ty = q[1] - p[1], tz = q[2] - p[2];
        double n = std::sqrt(tx * tx + ty * ty + tz * tz);
        tx /= n, ty /= n, tz /= n;
        // A side vector: the tangent crossed with an axis the curve never runs
        // along, so that the frame turns smoothly and the tube never pinches.
        const double ax = axis[0], ay = axis[1], az = axis[2];
        double bx = ty * az - tz * ay, by = tz * ax - tx * az, bz = tx * ay - ty * ax;
        n = std::sqrt(bx * bx + by * by + bz * bz);
        bx /= n, by /= n, bz /= n;
        // Tangent and side vector are at right angles and of unit length, so this second side
        // vector has unit length too, and every point on the section lies exactly r from the
        // curve.
        const double cx = ty * bz - tz * by, cy = tz * bx - tx * bz, cz = tx * by - ty * bx;
        const double a = 2 * kPi * t, ca = std::cos(a), sa = std::sin(a);
        const double nx = ca * bx + sa * cx, ny = ca * by + sa * cy, nz = ca * bz + sa * cz;
        // The texture repeats eight times along the tube and once round it, so it has to match at
        // its left and right edges.
        return Mesh::Corner{p[0] + r * nx, p[1] + r * ny, p[2] + r * nz, s * 8, t, nx, ny, nz};
    });
}

// An icosahedron, each face split in four, its points pushed out by a
// little noise: a cut crystal.
Mesh crystal(double radius) {
    const double g = (1 + std::sqrt(5.0)) / 2;
    std::vector<std::array<double, 3>> v = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                            {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    // Each row goes counter-clockwise as seen from outside, which facet() turns into an outward
    // normal; swapping two entries would turn that face inwards.
    const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Dividing by n puts original corners and edge midpoints at one distance before the noise
    // moves them to between 0.9 and 1.15 of the radius: 14.4 to 18.4 for a radius of 16. Height is
    // then stretched by 1.35. The normals stay zero because facet() fills them in.
    auto onSphere = [&](std::array<double, 3> p, int salt) {
        const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // The noise depends on the point's position, not on its place in the list. Faces that
        // share a point thus move it to the same spot, and no cracks open between them.
        const double k = radius * (0.9 + 0.25 * hash(salt, int(std::lround(p[0] * 97 + p[1] * 31 + p[2] * 7)))) / n;
        return Mesh::Corner{p[0] * k, p[1] * k * 1.35, p[2] * k, 0.5 + p[0] / n / 2, 0.5 - p[1] / n / 2, 0, 0, 0};
    };
    Mesh m;
    for (const auto& f : faces) {
        const auto a = v[size_t(f[0])], b = v[size_t(f[1])], c = v[size_t(f[2])];
        auto mid = [](std::array<double, 3> p, std::array<double, 3> q) {
            return std::array<double, 3>{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
        };
        const auto ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        // Three triangles at the corners and one in the middle, all wound like the parent face, so
        // the 20 faces give 80 facets with outward normals.
        const std::array<double, 3> tri[4][3] = {{a, ab, ca}, {ab, b, bc}, {ca, bc, c}, {ab, bc, ca}};
        for (const auto& t : tri) m.facet(onSphere(t[0], 1), onSphere(t[1], 1), onSphere(t[2], 1));
    }
    return m;
}

// Small triangles on a shell about the origin, turned to face it.
Mesh starShell(int count, double inner, double outer) {
    Mesh m;
    for (int i = 0; i < count; ++i) {
        // An even spread in height and in angle covers a sphere evenly, without crowding at the
        // poles. The second argument of hash() gives every property of a star its own series;
        // reusing a number would tie two properties together.
        const double z = 2 * hash(i, 1) - 1, a = 2 * kPi * hash(i, 2);
        const double r = inner + (outer - inner) * hash(i, 3), s = std::sqrt(1 - z * z);
        const double dx = s * std::cos(a), dy = z, dz = s * std::sin(a);
        const double cx = dx * r, cy = dy * r, cz = dz * r;
        // Two sides across the direction to the centre.
        double ux = -dz, uy = 0, uz = dx;
        double n = std::sqrt(ux * ux + uz * uz);
        // Straight above or below the origin the horizontal direction vanishes, and any side
        // vector will do; this one avoids a division by zero.
        if (n < 1e-6) ux = 1, uz = 0, n = 1;
        ux /= n, uz /= n;
        // The direction crossed with the first side vector: the second side of the star's plane,
        // also of unit length.
        const double wx = dy * uz - dz * uy, wy = dz * ux - dx * uz, wz = dx * uy - dy * ux;
        const double size = 0.6 + 1.0 * hash(i, 4);
        auto corner = [&](double p, double q, double u, double v) {
            // p and q measure across the star's plane in units of its size. The normal is the
            // reversed direction, so it points back to the origin.
            return Mesh::Corner{cx + size * (p * ux + q * wx),
                                cy + size * (p * uy + q * wy),
                                cz + size * (p * uz + q * wz),
                                u,
                                v,
                                -dx,
                                -dy,
                                -dz};
        };
        m.triangle(corner(-1, -0.6, 0, 1), corner(1, -0.6, 1, 1), corner(0, 1.1, 0.5, 0));
    }
    return m;
}

// The name must be the one given to Mesh::obj(), whose usemtl line refers to it. An empty texture
// leaves out the map line.
std::string material(const std::string& name, const std::string& texture) {
    return "newmtl " + name + "\nKd 1 1 1\n" + (texture.empty() ? "" : "map_Kd " + texture + "\n");
}

// One point a line with two decimals. A closed path ends with the word "closed", so its first
// point need not be repeated.
std::string path(const std::string& comment, const std::vector<std::array<double, 3>>& points, bool closed) {
    std::ostringstream o;
    o << std::setprecision(2) << std::fixed << "# " << comment << '\n';
    for (const auto& p : points) o << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    if (closed) o << "closed\n";
    return o.str();
}

// Height swings three times in one lap. For the orbit's circle(8, 95, 20, 35) the points stand 45
// degrees apart: the first is at height 20, the third at 20 - 35 = -15 and the seventh at 55.
std::vector<std::array<double, 3>> circle(int n, double radius, double height, double wobble) {
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        points.push_back({radius * std::cos(a), height + wobble * std::sin(3 * a), radius * std::sin(a)});
    }
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: MakeShowcaseAssets <folder> [<font folder>]\n");
        return 2;
    }
    // The folder has to exist already: opening a file for writing does not create the folders
    // above it.
    const std::string out = std::string(argv[1]) + "/";
    const std::string fonts = argc == 3 ? std::string(argv[2]) + "/" : "/usr/share/fonts/truetype/dejavu/";
    // `ok &=` still evaluates its right side after a failure, where && would skip it, so one file
    // that can't be written doesn't stop the others. The exit code reports it at the end.
    bool ok = true;

    // The sky behind the first and last scenes: night above a rose and amber horizon.
    // Drawn over the lower part of the frame only, from where it matches the
    // clear colour: the horizon falls at 0.63 of its height.
    ok &= writePng(out + "sky.png", 16, 256, [](double, double v) {
        return Pixel{ramp(
            {{0, kNight}, {0.22, kViolet}, {0.52, kRose}, {0.63, kAmber}, {0.69, scaled(kRose, 0.5)}, {1, kNight}}, v)};
    });
    // Round glows, black at the edge so that they add cleanly.
    ok &= writePng(out + "glow.png", 128, 128, [](double u, double v) {
        const double d = std::hypot(u - 0.5, v - 0.5) * 2;
        // d is 0 in the centre, 1 at the middle of each edge and about 1.41 in the corners.
        // Without the max, the corners would raise a negative number to a fractional power and get
        // NaN.
        const double k = std::pow(std::max(0.0, 1 - d), 2.2);
        // The high power keeps the pale core small: where the rose is at half strength, k^6 is
        // only about 0.016.
        return Pixel{added(scaled(kRose, k), scaled(Colour{1, 0.9, 0.95}, std::pow(k, 6)))};
    });
    ok &= writePng(out + "sun.png", 128, 128, [](double u, double v) {
        const double d = std::hypot(u - 0.5, v - 0.5) * 2;
        // Full brightness up to 0.42, then a soft edge that reaches zero at 0.52; d = 0.47 gives
        // one half.
        const double disc = d < 0.42 ? 1.0 : std::max(0.0, 1 - (d - 0.42) * 10);
        const double halo = std::pow(std::max(0.0, 1 - d), 3);
        // Bands cut across the lower half of the disc, wider towards the bottom.
        const double band = v > 0.55 && std::fmod((v - 0.55) * 28, 1.0) < (v - 0.5) * 1.6 ? 0.0 : 1.0;
        return Pixel{added(scaled(mix(kAmber, kRose, v * 1.4 - 0.2), disc * band), scaled(kRose, halo * 0.6))};
    });
    ok &= writePng(out + "spark.png", 32, 32, [](double u, double v) {
        const double d = std::hypot(u - 0.5, v - 0.5) * 2;
        const double k = std::pow(std::max(0.0, 1 - d), 1.6);
        // Unlike the glow, the spark carries its brightness in alpha too, so it fades out in both.
        return Pixel{added(scaled(kCyan, k), scaled(Colour{1, 1, 1}, std::pow(k, 4))), k};
    });
    // An environment: the sky's colours seen in every direction, for polished surfaces.
    ok &= writePng(out + "env.png", 256, 256, [](double u, double v) {
        const double x = 2 * u - 1, y = 1 - 2 * v;
        const double r2 = x * x + y * y;
        // The picture is a disc that touches the image's edges; the corners outside it are plain
        // night.
        if (r2 > 1) return Pixel{kNight};
        // At the top of the disc y = 1 and r2 = 1, so the elevation is about 0.71. The ramp's
        // outer stops at -1 and 1 are therefore approached but not reached.
        const double elevation = y * std::sqrt(1 - r2 * 0.5);
        Colour c = ramp({{-1, kNight}, {-0.25, kViolet}, {0.02, kRose}, {0.12, kAmber}, {0.35, kViolet}, {1, kNight}},
                        elevation);
        // A highlight in the upper left, centred on u = 0.325, v = 0.275.
        const double spot = std::exp(-((x + 0.35) * (x + 0.35) + (y - 0.45) * (y - 0.45)) * 30);
        return Pixel{added(c, scaled(Colour{1, 0.95, 0.9}, spot))};
    });
    // Neon for the rings: a bright core, cyan into rose along the ring.
    ok &= writePng(out + "neon.png", 128, 16, [](double u, double v) {
        const double core = std::exp(-std::pow((v - 0.5) * 7, 2));
        // One whole sine wave across the width makes both edges the same hue, so the eight repeats
        // along a tube show no seam. Rose peaks at u = 0.25 and cyan at u = 0.75.
        const Colour hue = mix(kCyan, kRose, 0.5 + 0.5 * std::sin(u * 2 * kPi));
        return Pixel{added(scaled(hue, core), scaled(Colour{1, 1, 1}, std::pow(core, 8) * 0.6))};
    });
    ok &= writePng(out + "white.png", 4, 4, [](double, double) { return Pixel{{1, 1, 1}}; });
    // Flat shades of warm white, added over the frame for flashes: a flash
    // steps down through them.
    const double shades[] = {0, 0.08, 0.18, 0.4, 0.85};
    // The loop's bound must match the number of shades; the index becomes part of the file name,
    // shade0 to shade4.
    for (int i = 0; i < 5; ++i) {
        const Colour c = scaled(mix(Colour{1, 1, 1}, kRose, 0.25), shades[i]);
        ok &= writePng(out + "shade" + std::to_string(i) + ".png", 4, 4, [c](double, double) { return Pixel{c}; });
    }
    // A light's pattern (soft rays) and its fall-off with distance.
    ok &= writePng(out + "rays.png", 128, 128, [](double u, double v) {
        const double a = std::atan2(v - 0.5, u - 0.5), d = std::hypot(u - 0.5, v - 0.5) * 2;
        // cos squared has ten peaks in a full turn, so there are ten rays, and it matches where
        // atan2 jumps from pi to -pi. Between rays the light drops to 0.6 of its strength, not to
        // black.
        const double k = std::max(0.0, 1 - d) * (0.6 + 0.4 * std::pow(std::cos(a * 5), 2));
        return Pixel{scaled(kAmber, k)};
    });
    ok &= writePng(out + "falloff.png", 256, 1, [](double u, double) {
        // Falls with the square: halfway along, a quarter of the light is left.
        const double k = std::pow(1 - u, 2);
        return Pixel{{k, k, k}};
    });

    Typesetter bold, plain;
    // Missing fonts end the run here: the textures above are already written, but titles, models
    // and camera paths are not.
    if (!bold.load(fonts + "DejaVuSans-Bold.ttf") || !plain.load(fonts + "DejaVuSans.ttf")) {
        std::fprintf(stderr, "MakeShowcaseAssets: no DejaVu fonts in %s (Debian: fonts-dejavu-core)\n", fonts.c_str());
        return 1;
    }
    ok &= bold.write(out + "title.png", "VESTARA", 512, 80, 0.9, 0.16);
    ok &= plain.write(out + "tagline.png", "a real-time demo player for Linux", 1024, 64, 0.62, 0.04);
    ok &= plain.write(out + "made.png", "every sound, shape and colour here is made by code", 1024, 64, 0.62, 0.02);
    ok &= plain.write(out + "live.png", "drawn live, in time with the music", 1024, 64, 0.62, 0.04);
    ok &= plain.write(out + "thanks.png", "thank you for watching", 1024, 64, 0.62, 0.06);

    ok &= writeText(out + "crystal.mtl", material("Crystal", "env.png"));
    // The names given to obj() must match the .mtl file and the material written just before.
    ok &= writeText(out + "crystal.obj", crystal(16).obj("crystal.mtl", "Crystal"));
    ok &= writeText(out + "ring.mtl", material("Neon", "neon.png"));
    // The ring lies in the xy plane, so the z axis is at right angles to its tangent all the way
    // round, as tube() needs.
    ok &= writeText(out + "ring.obj", tube(40, 4, 0.9, {0, 0, 1}, [](double s, double p[3]) {
                                          p[0] = 34 * std::cos(2 * kPi * s);
                                          p[1] = 34 * std::sin(2 * kPi * s);
                                          p[2] = 0;
                                      }).obj("ring.mtl", "Neon"));
    ok &= writeText(out + "knot.mtl", material("Knot", "env.png"));
    // The y axis suits the knot: the curve circles it steadily at a distance of 10 to 26, so its
    // tangent keeps a horizontal part and is never parallel to the axis.
    ok &= writeText(out + "knot.obj", tube(150, 8, 3.2, {0, 1, 0}, [](double s, double p[3]) {
                                          // The (2, 3) torus knot, the trefoil.
                                          const double a = 2 * kPi * s;
                                          // As s goes from 0 to 1 the curve goes twice round the y
                                          // axis and three times up and down, and ends where it
                                          // began.
                                          const double r = 18 + 8 * std::cos(3 * a);
                                          p[0] = r * std::cos(2 * a);
                                          p[1] = 8 * std::sin(3 * a);
                                          p[2] = r * std::sin(2 * a);
                                      }).obj("knot.mtl", "Knot"));
    ok &= writeText(out + "stars.mtl", material("Star", "white.png"));
    ok &= writeText(out + "stars.obj", starShell(600, 180, 520).obj("stars.mtl", "Star"));

    // Camera paths.
    ok &= writeText(out + "drift.p3d", path("dawn: a slow drift towards the horizon",
                                            {{-60, 40, -330}, {-20, 30, -260}, {20, 28, -200}, {40, 34, -150}}, false));
    ok &= writeText(
        out + "approach.p3d",
        path("build: a spiral in towards the crystal",
             {{0, 30, -190}, {120, 10, -90}, {80, -10, 60}, {-60, 20, 80}, {-70, 5, -20}, {-10, 8, -55}}, false));
    // The path runs the length of z and strays at most 10 sideways on each axis, while a ring's
    // hole faces along z with a radius of 34.
    ok &= writeText(out + "tunnel.p3d", path("drop: down the tunnel of rings",
                                             {{0, 0, -420},
                                              {8, 5, -300},
                                              {-10, 3, -180},
                                              {6, -8, -60},
                                              {-4, 6, 60},
                                              {10, -4, 180},
                                              {-6, 2, 300},
                                              {0, 0, 420}},
                                             false));
    ok &=
        writeText(out + "orbit.p3d", path("cuts: round the centre, a new view each bar", circle(8, 95, 20, 35), true));
    ok &= writeText(out + "rise.p3d", path("ending: up and away from the knot",
                                           {{0, 10, -70}, {30, 30, -110}, {40, 70, -170}, {0, 120, -260}}, false));
    return ok ? 0 : 1;
}
