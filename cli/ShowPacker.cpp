/*
 * Builds one map from each packed name to the place its bytes come from, then loads the entries
 * one by one and adds them to the zip. The folder walk fills the map first, and the names in the
 * data archive are laid over it, replacing the folder's entries except for the options. Nothing is
 * written until the map is complete and its size accepted. The map is ordered by name, so the
 * entries go in sorted, whatever order the disk lists them in.
 */
#include "ShowPacker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "ZipFileWriter.h"
#include "quenda/CXXfs.h"
#include "quenda/FileLimits.h"

namespace {

// Collects paths relative to the root, joined with "/", which later serve as the names in the zip.
// The root must already be resolved by realpath, because the resolved path of each file is
// compared with it as text.
class Walk {
public:
    Walk(const std::string& root, std::FILE* notes) : root_(root), notes_(notes) {}

    // Every file below `relative` ("" the root), in a stable order.
    bool files(const std::string& relative, std::vector<std::string>& out, std::string& error) {
        const std::string path = relative.empty() ? root_ : root_ + "/" + relative;
        DIR* dir = opendir(path.c_str());
        if (!dir) {
            error = path + ": cannot be read";
            return false;
        }
        // The names are gathered and the directory closed before going deeper, so one directory is
        // open at a time however deep the folders nest.
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            const std::string inner = relative.empty() ? n : relative + "/" + n;
            const std::string full = root_ + "/" + inner;
            char real[PATH_MAX];
            struct stat st {};
            // The file's kind is asked of the resolved path, so a link counts as what it points
            // to.
            if (!realpath(full.c_str(), real) || ::stat(real, &st) != 0) {
                std::fprintf(notes_, "vestara: %s: a link to nothing, left out\n", full.c_str());
                continue;
            }
            const std::string resolved = real;
            // The slash is part of the comparison: with the root /a/show, the path /a/show2/x
            // differs at its eighth character and is left out, while /a/show/x passes.
            if (resolved != root_ && resolved.compare(0, root_.size() + 1, root_ + "/") != 0) {
                std::fprintf(notes_, "vestara: %s: leads outside the show, left out\n", full.c_str());
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                if (!files(inner, out, error)) return false;
            } else if (S_ISREG(st.st_mode)) {
                // The name within the show is kept, not the resolved one, so a linked file is
                // packed under the link's name. What is neither a folder nor a regular file is
                // passed over without a note.
                out.push_back(inner);
            }
        }
        return true;
    }

private:
    std::string root_;
    std::FILE* notes_;
};

// Where a file of the packed show comes from.
enum class From { Folder, Archive };

// The show's options are read before its archive is mounted: the folder's
// are the ones the player takes.
const char* const kOptions = "options.xml";

}  // namespace

bool ShowPacker::pack(const std::string& folder, const DataArchive* archive, const std::string& zipPath,
                      std::FILE* notes, std::string& error) {
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) {
        error = folder + ": there is no such folder";
        return false;
    }
    const std::string root = real;
    std::vector<std::string> names;
    if (!Walk(root, notes).files("", names, error)) return false;
    std::map<std::string, From> contents;
    for (const std::string& name : names) contents.emplace(name, From::Folder);
    if (archive) {
        // The archive itself goes in as the files it holds.
        char archiveReal[PATH_MAX];
        // Compared by resolved paths, so the archive is recognised under whatever name or link the
        // folder holds it, and each such name is dropped. An archive kept outside the folder
        // matches none.
        if (realpath(archive->path.c_str(), archiveReal)) {
            for (const std::string& name : names) {
                char fileReal[PATH_MAX];
                if (realpath((root + "/" + name).c_str(), fileReal) && std::strcmp(fileReal, archiveReal) == 0) {
                    contents.erase(name);
                }
            }
        }
        for (const std::string& name : archive->files.MasterFileNames()) {
            const auto there = contents.find(name);
            if (name == kOptions && there != contents.end()) {
                std::fprintf(notes, "vestara: %s: its %s left out: the show's own is read\n", archive->path.c_str(),
                             name.c_str());
                continue;
            }
            if (there != contents.end()) {
                std::fprintf(notes, "vestara: %s/%s: the data archive's copy goes in its place, as the player finds it first\n",
                             root.c_str(), name.c_str());
            }
            // Adds a new name or turns the folder's entry into the archive's, so a name is never
            // packed twice.
            contents[name] = From::Archive;
        }
    }
    // Checked before the writer below is made, since making it empties whatever file is at
    // zipPath.
    if (contents.size() > ZipFileWriter::kMostEntries) {
        error = folder + ": the show has more files than one archive holds (" +
                std::to_string(ZipFileWriter::kMostEntries) + ")";
        return false;
    }

    ZipFileWriter zip(zipPath);
    if (!zip.opened()) {
        error = zipPath + ": cannot be written";
        return false;
    }
    size_t fromArchive = 0;
    std::vector<uint8_t> data;
    for (const auto& [name, from] : contents) {
        // Judged by its size before it is read: no reader of the player
        // takes a file larger than this, so it stays out of the memory too.
        std::string why;
        // Names the file in messages, and for a folder's file it is also the path that is opened,
        // so it must stay a real path.
        const std::string where = from == From::Archive ? archive->path + ": " + name : root + "/" + name;
        const quenda::ReadResult read =
            from == From::Archive ? archive->files.LoadFromMasterFile(name, data, quenda::kAnyFileLimit, why)
                                  : CXXfs::LoadDiskFile(where.c_str(), data, quenda::kAnyFileLimit, why);
        if (read == quenda::ReadResult::TooLarge) {
            std::fprintf(notes, "vestara: %s: %s; left out\n", where.c_str(), why.c_str());
            continue;
        }
        // A damaged archive entry costs only itself, and the folder's file of the same name does
        // not step in for it. An unreadable file of the folder ends the packing instead.
        if (read == quenda::ReadResult::Failed && from == From::Archive) {
            std::fprintf(notes, "vestara: %s: it is damaged (%s); left out\n", where.c_str(), why.c_str());
            continue;
        }
        if (read == quenda::ReadResult::Failed) {
            error = where + ": cannot be read";
            return false;
        }
        // The number of entries was checked above, so a refusal here can only be about bytes.
        if (!zip.add(name, data)) {
            error = where + ": the show is too large to pack (2 GB at most)";
            return false;
        }
        // Counted after the add, so the closing note leaves out the entries that were skipped.
        if (from == From::Archive) ++fromArchive;
    }
    if (archive) {
        std::fprintf(notes, "vestara: %s: the data archive goes in as the %zu file%s it holds\n", archive->path.c_str(),
                     fromArchive, fromArchive == 1 ? "" : "s");
    }
    return zip.finish(error);
}
