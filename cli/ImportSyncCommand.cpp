/*
 * Copies the tracks of a sync file into the script of an unpacked show. The show is opened without
 * output to find its source, the names its script declares are handed to the importer together
 * with the file, and the curves that come back are written into that script. The script is written
 * last, so a failure to open or import leaves it untouched.
 */
#include "ImportSyncCommand.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "quenda/CXXfs.h"
#include "quenda/FileLimits.h"
#include "show/Show.h"
#include "script/XmlSpans.h"
#include "sync/XTrackImport.h"
#include "sync/XTrackWriter.h"

namespace {

// The names of the track curves the script declares.
std::vector<std::string> declaredTracks(const std::string& path) {
    std::vector<std::string> names;
    std::vector<uint8_t> bytes;
    std::string error;
    // A script that cannot be read or scanned gives an empty list, and the reason stays in this
    // function's own `error`: the import goes on without declared names.
    if (CXXfs::LoadDiskFile(path.c_str(), bytes, quenda::kDocumentLimit, error) != quenda::ReadResult::Read) return names;
    const std::string script(bytes.begin(), bytes.end());
    XmlSpans spans;
    if (!spans.scan(script, error)) return names;
    for (int track : spans.children(spans.find("Curves"), "track")) {
        const int name = spans.child(track, "Name");
        // A negative index means the track has no Name child; such a track is left out.
        if (name >= 0) names.push_back(spans.text(script, name));
    }
    return names;
}

}  // namespace

int runImportSync(const std::string& file, const std::string& show) {
    Show opened;
    std::string error;
    if (!opened.open(show, ShowOverrides(), Show::Output::None, error) && !error.empty()) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    const ShowSource& source = opened.source();
    if (source.packed()) {
        std::fprintf(stderr, "vestara: %s: a packed show cannot be written; import into its folder\n",
                     source.displayName().c_str());
        return 1;
    }
    const std::string script = source.path() + "/" + ShowSource::kScript;
    std::vector<std::unique_ptr<XTrackCurve>> tracks;
    if (!XTrackImport::read(file, declaredTracks(script), tracks, error)) {
        std::fprintf(stderr, "vestara: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // The writer takes plain pointers. `tracks` keeps the ownership, so it has to outlive the
    // write.
    std::vector<XTrackCurve*> written;
    std::string names;
    for (const auto& track : tracks) {
        written.push_back(track.get());
        // Joins the names for the closing message, as in "bass, lead", with no comma before the
        // first.
        names += (names.empty() ? "" : ", ") + track->getName();
    }
    if (!XTrackWriter::write(script, written, error)) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu track%s into %s: %s\n", file.c_str(), tracks.size(), tracks.size() == 1 ? "" : "s",
                source.displayPath(ShowSource::kScript).c_str(), names.c_str());
    return 0;
}
