/*
 * Turns the path a user gives into a show, either a folder or a zip archive, and reads its
 * documents. open runs first: it stores the absolute path and the kind of show, and basePath,
 * folder and displayPath work from these. read then goes through the same CXXfs that open set up.
 */
#include "show/ShowSource.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "quenda/CXXfs.h"

namespace {

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool ShowSource::open(const std::string& path, CXXfs& files, std::string& error) {
    display_ = path.empty() ? "." : path;
    char resolved[PATH_MAX];
    if (!realpath(CXXfs::NormalizePath(display_.c_str()).c_str(), resolved)) {
        error = display_ + ": there is no such show folder or file";
        return false;
    }
    // folder() works from path_ and packed_, so both are set before the root is: for /shows/a.zip
    // the root becomes /shows/.
    path_ = resolved;
    packed_ = !isFolder(path_);
    // What the show names is read from its folder (a packed show's: the archive's) and below only.
    files.SetRoot(folder().c_str());
    if (!packed_) {
        for (const char* document : {kOptions, kScript}) {
            if (!isFile(path_ + "/" + document)) {
                error = display_ + ": no show here: " + document + " is missing";
                return false;
            }
        }
        return true;
    }
    if (!files.OpenMasterFile(path_.c_str())) {
        error = display_ + ": neither a show folder nor a packed show (a zip archive)";
        return false;
    }
    for (const char* document : {kOptions, kScript}) {
        if (!files.Exists(document)) {
            error = display_ + ": no show in this archive: " + document + " is missing";
            return false;
        }
    }
    return true;
}

// A packed show gives a.zip:options.xml, a folder show/options.xml, and the working directory
// plain options.xml.
std::string ShowSource::displayPath(const std::string& name) const {
    if (packed_) return display_ + ":" + name;
    return display_ == "." ? name : display_ + "/" + name;
}

bool ShowSource::read(CXXfs& files, const std::string& name, std::string& bytes) const {
    std::vector<uint8_t> data;
    // bytes keeps its old content when the load fails.
    if (!files.LoadFile((basePath() + name).c_str(), data)) return false;
    bytes.assign(data.begin(), data.end());
    return true;
}
