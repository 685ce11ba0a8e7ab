// Mounting a packed show of 1,000 and of 100,000 entries, and finding and
// reading one entry of the larger by name. Items per second that stay about
// the same from the small archive to the large one say the directory is
// read in time linear in its entries, and found by name through an index.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "Files.h"
#include "quenda/CXXfs.h"

namespace {

// A zip of `entries` small stored files, made once per size.
const std::string& archiveOf(int entries) {
    static TempDir dir;
    static std::map<int, std::string> made;
    auto it = made.find(entries);
    if (it != made.end()) return it->second;
    ZipWriter zip(true);
    zip.add("options.xml", "<Options></Options>");
    zip.add("script/demo.zrk", "<ZRK></ZRK>");
    for (int i = 0; i < entries; ++i) zip.add("extra/e" + std::to_string(i) + ".txt", std::to_string(i));
    const std::string path = dir.file("entries-" + std::to_string(entries) + ".zip");
    zip.save(path);
    return made.emplace(entries, path).first->second;
}

void BM_MountArchive(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const std::string& path = archiveOf(entries);
    for (auto _ : state) {
        CXXfs files(nullptr);
        benchmark::DoNotOptimize(files.OpenMasterFile(path.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_MountArchive)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadEntryByName(benchmark::State& state) {
    CXXfs files(nullptr);
    files.OpenMasterFile(archiveOf(100000).c_str());
    const quenda::FileLimit limit{1u << 20, "an entry"};
    std::vector<uint8_t> bytes;
    int i = 0;
    for (auto _ : state) {
        const std::string name = "extra/e" + std::to_string(i) + ".txt";
        benchmark::DoNotOptimize(files.LoadFile(name.c_str(), bytes, limit));
        i = (i + 7919) % 100000;
    }
}
BENCHMARK(BM_ReadEntryByName);

}  // namespace
