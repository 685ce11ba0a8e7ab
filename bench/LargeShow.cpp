/*
 * Generates a show script as text, the same for the same count, and keeps a given script on disk
 * as a show folder for the lifetime of one object.
 */
#include "LargeShow.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

std::string largeScript(int intervals) {
    std::string text =
        "<ZRK>\n<Resources>\n\t<Camera><Name>r</Name></Camera>\n</Resources>\n"
        "<Curves>\n\t<XCosinus>\n\t\t<Name>ease</Name>\n\t\t<Points>\n";
    // Both ends are included, so the keys run from 0 to 1 in steps of 0.01.
    for (int k = 0; k <= 100; ++k) text += "\t\t\t<Point>" + std::to_string(k / 100.0) + ",0</Point>\n";
    text += "\t\t</Points>\n\t</XCosinus>\n</Curves>\n<Effects>\n";
    for (int e = 0; e < 100; ++e) {
        text += "\t<Effect>\n\t\t<Name>e" + std::to_string(e) +
                "</Name>\n\t\t<Resource>r</Resource>\n\t\t<Modifiers>\n\t\t\t<LinkToHFov><ValueStart>50</ValueStart>"
                "<ValueEnd>60</ValueEnd><Curve>ease</Curve></LinkToHFov>\n\t\t</Modifiers>\n\t</Effect>\n";
    }
    text += "</Effects>\n<Layers>\n";
    const int perLayer = 200;
    // Whole layers only: 20000 gives 100, 250 gives one, and below 200 there are none.
    for (int l = 0; l < intervals / perLayer; ++l) {
        text += "\t<Layer>\n\t\t<Order>" + std::to_string(l) + "</Order>\n\t\t<Intervals>\n";
        for (int i = 0; i < perLayer; ++i) {
            // Intervals lie end to end, and the remainder keeps names within e0 to e99: interval
            // 150 uses e50.
            text += "\t\t\t<Interval><Start>" + std::to_string(i) + "</Start><End>" + std::to_string(i + 1) +
                    "</End><Effect>e" + std::to_string(i % 100) + "</Effect></Interval>\n";
        }
        text += "\t\t</Intervals>\n\t</Layer>\n";
    }
    return text + "</Layers>\n</ZRK>\n";
}

LargeShowFolder::LargeShowFolder(const std::string& script) {
    char name[] = "/tmp/vestara-large-show-XXXXXX";
    // mkdtemp fills in the X's in place, so the name must be a writable array.
    path_ = ::mkdtemp(name) ? name : "";
    std::filesystem::create_directories(path_ + "/script");
    std::ofstream(path_ + "/options.xml") << "<Options><Screen><Width>320</Width><Height>240</Height></Screen>"
                                             "</Options>";
    std::ofstream(path_ + "/script/demo.zrk") << script;
}

LargeShowFolder::~LargeShowFolder() {
    // With an error code, remove_all reports failure without throwing out of the destructor.
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}
