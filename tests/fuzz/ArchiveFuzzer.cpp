// The archive reader: the input is a packed file, mounted through the
// engine's files as a show's archive is (its directory read and indexed),
// then every file it lists in the usual folders read with a limit, entries
// inflated and checked, and names looked for in another letter case.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "quenda/CXXfs.h"

namespace {

// A folder of this process holding the input as a file, and nothing else:
// the files are confined to it, so nothing of the disk around is read. It
// goes when the process ends.
class InputFolder {
public:
    InputFolder() {
        char pattern[] = "/tmp/vestara-fuzz-archive-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        path_ = pattern;
    }
    ~InputFolder() {
        unlink(input().c_str());
        rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::string input() const { return path_ + "/input.zip"; }

private:
    std::string path_;
};

const InputFolder& folder() {
    static const InputFolder made;
    return made;
}

const char* const kFolders[] = {"", "script", "data", "data/tex", "music", "a", "a/b"};
const quenda::FileLimit kLimit{1u << 20, "a fuzzed entry"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = folder().input();
    std::ofstream(archive, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                      static_cast<std::streamsize>(size));
    CXXfs files(nullptr);
    files.SetRoot(folder().path().c_str());
    if (!files.OpenMasterFile(archive.c_str())) return 0;
    std::vector<uint8_t> bytes;
    for (const char* name : {"options.xml", "script/demo.zrk", "Script/Demo.ZRK", "DATA/A.TXT"}) {
        files.LoadFile(name, bytes, kLimit);
    }
    for (const char* inside : kFolders) {
        const std::string prefix = *inside ? std::string(inside) + "/" : std::string();
        for (const std::string& name : files.ListFolder(inside)) {
            if (name == "input.zip") continue;
            files.LoadFile((prefix + name).c_str(), bytes, kLimit);
            files.Exists((prefix + name + "x").c_str());
        }
    }
    return 0;
}
