/*
 * Reads MTL text line by line into a list of materials. A newmtl line opens a material and the
 * lines after it change the last one opened; statements ahead of the first newmtl have nothing to
 * change and are dropped.
 */
#include "scene/MtlFile.h"

#include <sstream>

namespace quenda {

std::vector<MtlMaterial> parseMtl(const std::string& text) {
    std::vector<MtlMaterial> materials;
    std::istringstream lines(text);
    lines.imbue(std::locale::classic());
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        // The classic locale keeps the point as the decimal sign, whatever locale the program runs
        // in.
        in.imbue(std::locale::classic());
        std::string keyword;
        if (!(in >> keyword) || keyword[0] == '#') continue;
        if (keyword == "newmtl") {
            MtlMaterial m;
            std::getline(in >> std::ws, m.name);
            materials.push_back(m);
            continue;
        }
        if (materials.empty()) continue;
        MtlMaterial& m = materials.back();
        if (keyword == "Kd") {
            float r = 1, g = 1, b = 1;
            if (in >> r) {
                // A lone value is a grey: "Kd 0.5" sets all three channels to 0.5. Alpha is
                // carried over, since d or Tr may have come first.
                if (!(in >> g >> b)) g = b = r;
                m.diffuse = glm::vec4(r, g, b, m.diffuse.a);
            }
        } else if (keyword == "d") {
            float d = 1;
            if (in >> d) m.diffuse.a = d;
        } else if (keyword == "Tr") {
            float tr = 0;
            if (in >> tr) m.diffuse.a = 1.0f - tr;
        } else if (keyword == "map_Kd") {
            // Options such as "-s 1 1 1" come before the file name, which is last.
            std::string word, last;
            while (in >> word) last = word;
            m.diffuseMap = last;
        }
    }
    return materials;
}

}  // namespace quenda
