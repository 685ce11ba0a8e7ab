/*
 * Turns files saved by sync editors into XTrackCurve objects. read loads the file and picks the
 * format by its first character after white space and a byte order mark. For XML, readProject
 * parses the text, readTracks finds the track elements and readKeys gathers the keys of each. For
 * the binary format, readTrackFile decodes records of fixed size and is given the name by
 * trackName, since the file holds none. Both ways append to the caller's vector and check row,
 * value and interpolation before setKey.
 */
#include "sync/XTrackImport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string attribute(xmlNode* node, const char* name, bool& found) {
    // xmlGetProp returns a copy that has to be freed here. found tells a missing attribute from an
    // empty one, as both give empty text.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    found = value != nullptr;
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool is(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// A key element into the track; false with the reason.
bool readKey(xmlNode* key, XTrackCurve& track, std::string& error) {
    const std::string at = "line " + std::to_string(xmlGetLineNo(key)) + ": ";
    bool hasRow = false, hasValue = false, hasInterpolation = false;
    const std::string rowText = attribute(key, "row", hasRow);
    const std::string valueText = attribute(key, "value", hasValue);
    const std::string interpolationText = attribute(key, "interpolation", hasInterpolation);
    char* end = nullptr;
    const long long row = std::strtoll(rowText.c_str(), &end, 10);
    // strtoll leaves end at the first character it cannot use, so 12x is refused. Empty text would
    // parse as 0 and needs its own test, and an overflowing number comes back as the largest long
    // long, above UINT32_MAX.
    if (!hasRow || *end != '\0' || rowText.empty() || row < 0 || row > UINT32_MAX) {
        error = at + "the key's row \"" + rowText + "\" is no row number";
        return false;
    }
    const float value = std::strtof(valueText.c_str(), &end);
    // strtof accepts nan and inf and turns 1e99 into infinity; isfinite keeps them all out of the
    // curve.
    if (!hasValue || *end != '\0' || valueText.empty() || !std::isfinite(value)) {
        error = at + "the key's value \"" + valueText + "\" is no number";
        return false;
    }
    // A key without the attribute gets interpolation 0.
    const long interpolation = hasInterpolation ? std::strtol(interpolationText.c_str(), &end, 10) : 0;
    if (hasInterpolation && (*end != '\0' || interpolation < XTRACK_STEP || interpolation > XTRACK_RAMP)) {
        error = at + "the key's interpolation \"" + interpolationText + "\" is not 0, 1, 2 or 3";
        return false;
    }
    track.setKey(static_cast<uint32_t>(row), value, static_cast<uint8_t>(interpolation));
    return true;
}

// The keys below `node`, a track's, short of another track's.
bool readKeys(xmlNode* node, XTrackCurve& track, std::string& error) {
    for (xmlNode* child = node->children; child; child = child->next) {
        // A track nested in this one is left to readTracks, which goes below track elements too;
        // otherwise its keys would land in both curves.
        if (is(child, "track")) continue;
        if (is(child, "key") && !readKey(child, track, error)) return false;
        if (!readKeys(child, track, error)) return false;
    }
    return true;
}

// Siblings are taken in the loop and children by recursion, so a track is found at whatever depth
// it stands, and it is listed before those nested in it. After a fault the tracks read so far stay
// in the list.
bool readTracks(xmlNode* node, std::vector<std::unique_ptr<XTrackCurve>>& tracks, std::string& error) {
    for (; node; node = node->next) {
        if (is(node, "track")) {
            bool named = false;
            const std::string name = attribute(node, "name", named);
            if (!named || name.empty()) {
                error = "line " + std::to_string(xmlGetLineNo(node)) + ": the track has no name";
                return false;
            }
            auto track = std::make_unique<XTrackCurve>();
            track->setName(name);
            if (!readKeys(node, *track, error)) return false;
            tracks.push_back(std::move(track));
        }
        if (node->type == XML_ELEMENT_NODE && !readTracks(node->children, tracks, error)) return false;
    }
    return true;
}

}  // namespace

bool XTrackImport::readProject(const std::string& bytes, std::vector<std::unique_ptr<XTrackCurve>>& tracks,
                               std::string& error) {
    // No network, no external entities: a project file names nothing else.
    xmlDoc* document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "project", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) {
        const xmlError* last = xmlGetLastError();
        // libxml2 ends its messages with a line break, which is cut off below to fit the reason
        // into a longer message.
        error = last && last->message ? "line " + std::to_string(last->line) + ": " + last->message : "no XML";
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return false;
    }
    const bool read = readTracks(xmlDocGetRootElement(document), tracks, error);
    // Names and numbers were copied out of the tree, so the curves outlive it.
    xmlFreeDoc(document);
    if (read && tracks.empty()) {
        error = "it holds no track element";
        return false;
    }
    return read;
}

bool XTrackImport::readTrackFile(const std::string& bytes, const std::string& name,
                                 std::vector<std::unique_ptr<XTrackCurve>>& tracks, std::string& error) {
    // Puts the number together byte by byte, so the host's byte order and alignment do not matter.
    // It checks no bounds: four bytes must exist from `at` on.
    auto u32 = [&bytes](size_t at) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    };
    constexpr size_t kKeyBytes = 9;
    if (bytes.size() < 4) {
        error = "it is too short for a track file";
        return false;
    }
    const int32_t count = static_cast<int32_t>(u32(0));
    // The size must match exactly: 2 keys need 4 + 2 * 9 = 22 bytes. This keeps the reads in the
    // loop inside the file. A count of 0 in a file of 4 bytes gives a track without keys.
    if (count < 0 || bytes.size() != 4 + static_cast<size_t>(count) * kKeyBytes) {
        error = "it says it holds " + std::to_string(count) + " keys, but its " + std::to_string(bytes.size()) +
                " bytes are not 4 + 9 a key";
        return false;
    }
    auto track = std::make_unique<XTrackCurve>();
    track->setName(name);
    for (int32_t i = 0; i < count; ++i) {
        // The first key starts at byte 4, the second at 13; within a key the value is 4 bytes on
        // and the interpolation 8.
        const size_t at = 4 + static_cast<size_t>(i) * kKeyBytes;
        const int32_t row = static_cast<int32_t>(u32(at));
        const uint32_t bits = u32(at + 4);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        const uint8_t interpolation = static_cast<uint8_t>(bytes[at + 8]);
        // The track joins the list only after its last key, so a bad key leaves the caller's
        // vector as it was.
        if (row < 0 || !std::isfinite(value) || interpolation > XTRACK_RAMP) {
            error = "key " + std::to_string(i + 1) + " is no key: row " + std::to_string(row) + ", interpolation " +
                    std::to_string(interpolation);
            return false;
        }
        track->setKey(static_cast<uint32_t>(row), value, interpolation);
    }
    tracks.push_back(std::move(track));
    return true;
}

std::string XTrackImport::trackName(const std::string& path, const std::vector<std::string>& knownNames) {
    // Without a slash find_last_of gives npos, and npos + 1 is 0: the whole path is the name.
    std::string base = path.substr(path.find_last_of('/') + 1);
    const size_t dot = base.rfind(".track");
    if (dot != std::string::npos && dot + 6 == base.size()) base.erase(dot);
    std::string best;
    for (const std::string& name : knownNames) {
        // For demo_cam_x with the known names x and cam_x, both end the name after an underscore,
        // and the longer cam_x wins. The underscore keeps x from matching demo_max.
        const bool ends = base.size() > name.size() &&
                          base.compare(base.size() - name.size(), name.size(), name) == 0 &&
                          base[base.size() - name.size() - 1] == '_';
        if ((ends || base == name) && name.size() > best.size()) best = name;
    }
    return best.empty() ? base : best;
}

bool XTrackImport::read(const std::string& path, const std::vector<std::string>& knownNames,
                        std::vector<std::unique_ptr<XTrackCurve>>& tracks, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read: " + std::string(std::strerror(errno));
        return false;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the size cannot be found, and that is refused along with files that are
    // too large.
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMostBytes) {
        error = "it is larger than a sync editor's file can be (" + std::to_string(kMostBytes >> 20) + " MiB)";
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(&bytes[0], size);
    const size_t first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    // An empty file has no first character and goes to readTrackFile, which refuses it as too
    // short.
    if (first != std::string::npos && bytes[first] == '<') return readProject(bytes, tracks, error);
    return readTrackFile(bytes, trackName(path, knownNames), tracks, error);
}
