/*
 * Turns the texture names written in models and skin files into paths that exist. findTexture()
 * lists its guesses in order of preference and returns the first that the file system has.
 * readSkinFile() picks one skin file and maps its surfaces to paths, which it leaves as written
 * and does not look up. Neither keeps state between calls, and both answer with something empty
 * when nothing is found.
 */
#include "scene/TextureNames.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "quenda/CXXfs.h"
#include "scene/ObjectLoader.h"

namespace quenda {
namespace {

// The order is the preference when several of them exist.
const char* const kExtensions[] = {".tga", ".jpg", ".png"};

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension of the path's file name starts; npos for none.
size_t extensionAt(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot that opens the file name, or stands in a folder's name, starts no extension:
    // "a.b/wall" and ".skin" have none.
    return dot != std::string::npos && dot > start ? dot : std::string::npos;
}

// Keeps the first place of a repeated path, so the order of preference holds and no file is asked
// for twice.
void addOnce(std::vector<std::string>& list, const std::string& path) {
    if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string lowerCase(std::string text) {
    // tolower is undefined for negative values, which a plain char above 127 can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string findTexture(CXXfs& files, const std::string& written, const std::string& modelPath) {
    const std::string name = CXXfs::NormalizePath(written.c_str());
    if (name.empty()) return std::string();
    const std::string folder = folderOf(modelPath);
    std::vector<std::string> places;
    addOnce(places, name);
    // A name from the root is not looked for in the model's folder.
    if (name[0] != '/') {
        addOnce(places, folder + name);
        addOnce(places, folder + fileNameOf(name));
    }
    // All places are tried with the name as written before an extension is changed in any of them.
    std::vector<std::string> candidates = places;
    for (const std::string& place : places) {
        const size_t dot = extensionAt(place);
        if (dot != std::string::npos) {
            for (const char* ext : kExtensions) addOnce(candidates, place.substr(0, dot) + ext);
        }
        // Added after an existing extension too, as the last dot may be part of the name:
        // "wall.v2" gives "wall.tga" first and "wall.v2.tga" later.
        for (const char* ext : kExtensions) addOnce(candidates, place + ext);
    }
    for (const std::string& candidate : candidates) {
        if (files.Exists(candidate.c_str())) return candidate;
    }
    return std::string();
}

std::map<std::string, std::string> readSkinFile(CXXfs& files, const std::string& modelPath) {
    std::map<std::string, std::string> textures;
    const size_t dot = extensionAt(modelPath);
    const std::string stem = dot == std::string::npos ? modelPath : modelPath.substr(0, dot);
    std::string skin = stem + "_default.skin";
    if (!files.Exists(skin.c_str())) {
        skin.clear();
        const std::string prefix = lowerCase(fileNameOf(stem) + "_");
        for (const std::string& n : files.ListFolder(folderOf(modelPath).c_str())) {
            const std::string l = lowerCase(n);
            // At least one character must stand between prefix and extension: for "orc_",
            // "orc_red.skin" passes and "orc_.skin" does not. The length test comes first, so the
            // compare from the end cannot start before the name does.
            if (l.size() > prefix.size() + 5 && l.compare(0, prefix.size(), prefix) == 0 &&
                l.compare(l.size() - 5, 5, ".skin") == 0) {
                skin = folderOf(modelPath) + n;
                break;
            }
        }
    }
    std::vector<uint8_t> bytes;
    if (skin.empty() || !files.LoadFile(skin.c_str(), bytes, kSkinLimit)) return textures;
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        const std::string surface = trim(line.substr(0, comma)), path = trim(line.substr(comma + 1));
        // Tags name no texture.
        if (!surface.empty() && !path.empty()) textures.emplace(lowerCase(surface), path);
    }
    return textures;
}

}  // namespace quenda
