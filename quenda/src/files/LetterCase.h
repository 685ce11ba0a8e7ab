// Names written in another letter case than the file's, as shows made on
// systems that ignore case often have them.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace quenda {

inline std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The parts of a path between its slashes, empty ones left out.
inline std::vector<std::string> pathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// The name under which `path` exists when its folders or file are spelled
// in another letter case, matched folder by folder (the exact spelling
// first, then the others in order); empty for none. `side` answers isFile,
// isFolder and list for its names.
template <class Side>
std::string matchCase(const Side& side, const std::vector<std::string>& parts, size_t i, const std::string& current,
                      bool wantFile) {
    if (i == parts.size()) return current;
    const bool last = i + 1 == parts.size();
    const auto fits = [&](const std::string& name) {
        return last && wantFile ? side.isFile(name) : side.isFolder(name);
    };
    const std::string exact = join(current, parts[i]);
    if (fits(exact)) {
        const std::string found = matchCase(side, parts, i + 1, exact, wantFile);
        if (!found.empty()) return found;
    }
    if (parts[i] == "." || parts[i] == "..") return std::string();
    std::vector<std::string> names = side.list(current);
    std::sort(names.begin(), names.end());
    const std::string wanted = lower(parts[i]);
    for (const std::string& name : names) {
        if (name == parts[i] || lower(name) != wanted || !fits(join(current, name))) continue;
        const std::string found = matchCase(side, parts, i + 1, join(current, name), wantFile);
        if (!found.empty()) return found;
    }
    return std::string();
}

template <class Side>
std::string matchCase(const Side& side, const std::string& path, bool wantFile) {
    const std::vector<std::string> parts = pathParts(path);
    if (parts.empty()) return std::string();
    return matchCase(side, parts, 0, !path.empty() && path[0] == '/' ? "/" : "", wantFile);
}

}  // namespace quenda
