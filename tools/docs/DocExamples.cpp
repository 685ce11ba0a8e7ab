#include "DocExamples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

const char* const kDocExampleOptions =
    "<Options>\n"
    "\t<Screen>\n"
    "\t\t<Width>240</Width>\n"
    "\t\t<Height>135</Height>\n"
    "\t\t<ClearColor>1f1f1f</ClearColor>\n"
    "\t\t<Title>Example</Title>\n"
    "\t</Screen>\n"
    "</Options>\n";

namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::vector<DocExample> readDocExamples(const std::string& markdownFile) {
    std::ifstream in(markdownFile);
    std::vector<DocExample> examples;
    std::string line;
    int number = 0;
    DocExample* open = nullptr;
    std::string options = kDocExampleOptions;
    std::string* openOptions = nullptr;
    bool inOtherFence = false;
    while (std::getline(in, line)) {
        ++number;
        if (open) {
            if (startsWith(line, "```")) {
                open = nullptr;
            } else {
                open->script += line + "\n";
            }
            continue;
        }
        if (openOptions) {
            if (startsWith(line, "```")) {
                openOptions = nullptr;
            } else {
                *openOptions += line + "\n";
            }
            continue;
        }
        if (!startsWith(line, "```")) continue;
        if (inOtherFence) {
            inOtherFence = false;
            continue;
        }
        const std::vector<std::string> info = words(line.substr(3));
        if (info.size() == 2 && info[0] == "xml" && info[1] == "options.xml") {
            options.clear();
            openOptions = &options;
            continue;
        }
        if (info.size() < 2 || info[0] != "xml" || info[1] != "demo.zrk") {
            inOtherFence = true;
            continue;
        }
        DocExample example;
        example.file = markdownFile;
        example.line = number;
        example.options = options;
        for (size_t i = 2; i < info.size(); ++i) {
            if (startsWith(info[i], "picture=")) example.picture = info[i].substr(8);
            if (startsWith(info[i], "at=")) example.at = info[i].substr(3);
        }
        examples.push_back(example);
        open = &examples.back();
    }
    return examples;
}

std::vector<DocExample> readAllDocExamples(const std::string& docsFolder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(docsFolder)) {
        if (entry.path().extension() == ".md") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    std::vector<DocExample> all;
    for (const std::string& f : files) {
        std::vector<DocExample> some = readDocExamples(f);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

void writeExampleShow(const DocExample& example, const std::string& folder, const std::string& sampleShow) {
    fs::create_directories(folder + "/script");
    std::ofstream(folder + "/options.xml") << (example.options.empty() ? kDocExampleOptions : example.options);
    std::ofstream(folder + "/script/demo.zrk") << example.script;
    for (const char* shared : {"data", "music"}) {
        const fs::path link = fs::path(folder) / shared;
        if (!fs::exists(link)) fs::create_directory_symlink(fs::absolute(fs::path(sampleShow) / shared), link);
    }
}
