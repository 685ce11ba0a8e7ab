/*
 * Holds the geometry work behind a scene object: bounds, normals, a ready-made box, and the two
 * ways a mesh is animated. For keyframes, setKeyframe records two frames and a blend, and
 * poseArrays later mixes them into vertices and normals, at once if cpuArrays is set; poseInArrays
 * tells whether that has been done for the current pose. For skeletons, pose and morphWeights turn
 * a time into node matrices and target weights without touching the object. Vertex normals are
 * summed from face normals, so computeFaceNormals has to run before computeVertexNormals.
 */
#include "scene/Object3D.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gl/GlMesh.h"
#include "scene/TextureStore.h"

namespace quenda {

Object3D::Object3D() = default;
Object3D::~Object3D() = default;

OwnedTextures::~OwnedTextures() {
    // Removes the handles from store, which therefore still has to be alive at this point.
    for (uint32_t handle : handles) store.remove(handle);
}

// Copies by an explicit list, so a new member that a copy should carry has to be added here as
// well. geometryChanged is not in the list: a copy starts with that member's default.
Object3D::Object3D(const Object3D& o)
    : vertices(o.vertices),
      normals(o.normals),
      faces(o.faces),
      materials(o.materials),
      ownMaterials(o.ownMaterials),
      modelTextures(o.modelTextures),
      skeleton(o.skeleton),
      restVertices(o.restVertices),
      restNormals(o.restNormals),
      vertexNode(o.vertexNode),
      nodePose(o.nodePose),
      bonePose(o.bonePose),
      targetWeights(o.targetWeights),
      keyframes(o.keyframes),
      pose(o.pose),
      poseInArrays(o.poseInArrays),
      cpuArrays(o.cpuArrays),
      position(o.position),
      angles(o.angles),
      smooth(o.smooth),
      cullBack(o.cullBack),
      boundsMin(o.boundsMin),
      boundsMax(o.boundsMax) {}

void Object3D::computeBounds() {
    // Keyframes bound every frame, so that the box holds the object in any pose.
    const std::vector<OVertex>& points = keyframes ? keyframes->positions : vertices;
    if (points.empty()) {
        // No points give an empty box at the origin. Otherwise the box starts from the first
        // point, since starting from zero would pull the origin into it.
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = glm::vec3(points[0].x, points[0].y, points[0].z);
    for (const OVertex& v : points) {
        boundsMin = glm::min(boundsMin, glm::vec3(v.x, v.y, v.z));
        boundsMax = glm::max(boundsMax, glm::vec3(v.x, v.y, v.z));
    }
}

void Object3D::computeFaceNormals() {
    const size_t n = vertices.size();
    for (OFace& f : faces) {
        // A face that names a missing vertex keeps the normal it had.
        if (f.v[0] >= n || f.v[1] >= n || f.v[2] >= n) continue;
        const glm::vec3 a(vertices[f.v[0]].x, vertices[f.v[0]].y, vertices[f.v[0]].z);
        const glm::vec3 b(vertices[f.v[1]].x, vertices[f.v[1]].y, vertices[f.v[1]].z);
        const glm::vec3 c(vertices[f.v[2]].x, vertices[f.v[2]].y, vertices[f.v[2]].z);
        glm::vec3 nrm = glm::cross(b - a, c - a);
        const float len = glm::length(nrm);
        // A triangle without area keeps a zero normal, which adds nothing to the sums in
        // computeVertexNormals.
        if (len > 0.0f) nrm /= len;
        f.normal = Vector3{nrm.x, nrm.y, nrm.z};
    }
}

void Object3D::computeVertexNormals() {
    std::vector<glm::vec3> sum(vertices.size(), glm::vec3(0.0f));
    for (const OFace& f : faces) {
        for (uint32_t k : f.v) {
            // Face normals have unit length, so each face counts the same whatever its size.
            if (k < sum.size()) sum[k] += glm::vec3(f.normal.x, f.normal.y, f.normal.z);
        }
    }
    normals.resize(vertices.size());
    for (size_t i = 0; i < sum.size(); ++i) {
        const float len = glm::length(sum[i]);
        const glm::vec3 n = len > 0.0f ? sum[i] / len : glm::vec3(0.0f, 1.0f, 0.0f);
        normals[i] = OVertex{n.x, n.y, n.z};
    }
}

void Object3D::setKeyframe(double frame) {
    if (!keyframes || keyframes->count == 0) return;
    const double count = keyframes->count;
    const double whole = std::floor(frame);
    // fmod keeps the sign of its argument, hence the correction below. With 10 frames, 9.25 gives
    // from 9, to 0 and blend 0.25; -0.25 has the floor -1 and gives from 9, to 0 and blend 0.75.
    double from = std::fmod(whole, count);
    if (from < 0.0) from += count;
    pose.from = static_cast<uint32_t>(from);
    pose.to = pose.from + 1 < keyframes->count ? pose.from + 1 : 0;
    pose.blend = static_cast<float>(frame - whole);
    // The arrays now hold an older pose. They are refilled here only when cpuArrays asks for it;
    // otherwise that waits for a call to poseArrays.
    poseInArrays = false;
    if (cpuArrays) poseArrays();
}

void Object3D::poseArrays() {
    if (poseInArrays || !keyframes) return;
    const size_t n = keyframes->vertices;
    // Frames lie one after another, n vertices each, so frame 3 begins at 3 * n.
    const OVertex* p0 = &keyframes->positions[pose.from * n];
    const OVertex* p1 = &keyframes->positions[pose.to * n];
    const OVertex* n0 = &keyframes->normals[pose.from * n];
    const OVertex* n1 = &keyframes->normals[pose.to * n];
    const float b = pose.blend, a = 1.0f - b;
    vertices.resize(n);
    normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        vertices[i] = OVertex{p0[i].x * a + p1[i].x * b, p0[i].y * a + p1[i].y * b, p0[i].z * a + p1[i].z * b};
        glm::vec3 m(n0[i].x * a + n1[i].x * b, n0[i].y * a + n1[i].y * b, n0[i].z * a + n1[i].z * b);
        const float len = glm::length(m);
        // A blend of two unit normals is shorter than 1 unless they agree. Opposite ones can
        // cancel to zero, which is left as it is.
        if (len > 0.0f) m /= len;
        normals[i] = OVertex{m.x, m.y, m.z};
    }
    // Has to follow the loop, because it reads the vertices just written.
    computeFaceNormals();
    poseInArrays = true;
    geometryChanged = true;
}

// Spreads the per-corner coordinates over the vertices, two floats each. A vertex has room for one
// pair, so where faces disagree the last one wins; a mesh with texture seams needs its vertices
// split there, as readMd2 does. Vertices without a face stay at 0, 0.
std::vector<float> vertexTexCoords(const Object3D& object) {
    std::vector<float> uv(object.vertices.size() * 2, 0.0f);
    for (const OFace& f : object.faces) {
        for (int k = 0; k < 3; ++k) {
            if (f.v[k] >= object.vertices.size()) continue;
            uv[f.v[k] * 2] = f.uv[k][0];
            uv[f.v[k] * 2 + 1] = f.uv[k][1];
        }
    }
    return uv;
}

std::unique_ptr<Object3D> makeBox(float sx, float sy, float sz) {
    auto box = std::make_unique<Object3D>();
    const float hx = sx * 0.5f, hy = sy * 0.5f, hz = sz * 0.5f;
    // Each side: its normal and two axes spanning it, seen from outside.
    const struct {
        glm::vec3 n, u, v;
    } sides[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    const glm::vec3 half(hx, hy, hz);
    for (const auto& side : sides) {
        // Each side gets four vertices of its own, 24 in all, because the sides meeting at a
        // corner differ in normal and texture coordinates.
        const uint32_t base = static_cast<uint32_t>(box->vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // The sum is a corner of a cube reaching from -1 to 1, which half then stretches. For
            // a box of 2 by 4 by 6, the first corner of the first side is (-1, -1, -1) and becomes
            // (-1, -2, -3).
            const glm::vec3 p = (side.n + side.u * c[0] + side.v * c[1]) * half;
            box->vertices.push_back(OVertex{p.x, p.y, p.z});
            box->normals.push_back(OVertex{side.n.x, side.n.y, side.n.z});
        }
        // Texture v runs down the image, so the top of a side is v = 0.
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const uint32_t tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tris) {
            OFace f{};
            for (int k = 0; k < 3; ++k) {
                f.v[k] = base + t[k];
                f.uv[k][0] = uv[t[k]][0];
                f.uv[k][1] = uv[t[k]][1];
            }
            f.normal = Vector3{side.n.x, side.n.y, side.n.z};
            box->faces.push_back(f);
        }
    }
    box->materials.push_back(MaterialSlot{});
    box->ownMaterials = box->materials;
    box->computeBounds();
    return box;
}

namespace {

// Value of a track at time t. Keys have to be in ascending order of time; before the first and
// after the last the end value holds, and a track without keys gives the fallback. Between keys at
// 1 and 3, t = 2.5 passes f = 0.75 to lerp.
template <class V, class Lerp>
V sample(const std::vector<std::pair<double, V>>& keys, double t, V fallback, Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (t < keys[i + 1].first) {
            const double span = keys[i + 1].first - keys[i].first;
            const float f = span > 0.0 ? static_cast<float>((t - keys[i].first) / span) : 0.0f;
            return lerp(keys[i].second, keys[i + 1].second, f);
        }
    }
    return keys.back().second;
}

}  // namespace

namespace {

// Time within the animation: its end is still its end; beyond it, it starts again.
double wrapped(double t, double duration) {
    // With a duration of 2, a time of 5 becomes 1, -0.5 becomes 1.5, and 2 or 4 stay at the end,
    // 2, rather than jumping to 0. Without a duration the time passes unchanged.
    if (duration <= 0.0) return t;
    const double r = std::fmod(t, duration);
    if (r < 0.0) return r + duration;
    return r == 0.0 && t > 0.0 ? duration : r;
}

}  // namespace

void Skeleton::morphWeights(double t, std::vector<float>& out) const {
    t = wrapped(t, duration);
    out.resize(targets.size());
    // The targets' own weights come first, so a target that no track covers keeps its default.
    for (size_t i = 0; i < targets.size(); ++i) out[i] = targets[i].weight;
    for (const MorphTrack& track : morphTracks) {
        const std::vector<double>& times = track.times;
        if (times.empty()) continue;
        // Finds the last key not later than t. Before the first key k stays 0 and f stays 0, so
        // the first weights hold; at the last key next equals k, so its weights hold.
        size_t k = 0;
        while (k + 1 < times.size() && times[k + 1] <= t) ++k;
        float f = 0.0f;
        if (t > times[k] && k + 1 < times.size() && times[k + 1] > times[k]) {
            f = static_cast<float>((t - times[k]) / (times[k + 1] - times[k]));
        }
        const size_t next = k + 1 < times.size() ? k + 1 : k;
        for (uint32_t j = 0; j < track.count && track.first + j < out.size(); ++j) {
            // The weights lie key by key, count to a key: with a count of 3, target 1 of key 2 is
            // at index 7. The array needs count weights for every time.
            const float a = track.weights[k * track.count + j], b = track.weights[next * track.count + j];
            out[track.first + j] = a + (b - a) * f;
        }
    }
}

void Skeleton::pose(double t, std::vector<glm::mat4>& out) const {
    t = wrapped(t, duration);
    out.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        // A node without a track, or a track lacking keys for a part, keeps these rest values.
        glm::vec3 p = node.translation;
        glm::vec4 q = node.rotation;
        glm::vec3 s = node.scale;
        if (node.track >= 0) {
            const NodeTrack& track = tracks[static_cast<size_t>(node.track)];
            p = sample(track.positions, t, p,
                       [](const glm::vec3& a, const glm::vec3& b, float f) { return glm::mix(a, b, f); });
            q = sample(track.rotations, t, q,
                                       [](const glm::vec4& a, const glm::vec4& b, float f) {
                                           // The quaternion constructor takes w first, while the
                                           // vec4 keeps it last.
                                           const glm::quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
                                           const glm::quat r = glm::slerp(qa, qb, f);
                                           return glm::vec4(r.x, r.y, r.z, r.w);
                                       });
            s = sample(track.scales, t, s,
                       [](const glm::vec3& a, const glm::vec3& b, float f) { return glm::mix(a, b, f); });
        }
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)) *
                                glm::scale(glm::mat4(1.0f), s);
        // The parent's matrix is read from this same pass, so a parent has to stand before its
        // children in nodes.
        out[i] = node.parent >= 0 ? out[static_cast<size_t>(node.parent)] * local : local;
    }
}

}  // namespace quenda
