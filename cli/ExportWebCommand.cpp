/*
 * Builds a folder that plays a show in the browser out of a ready-made player, a page template and
 * the show's data. Everything is read into memory and checked first: the player's files, then the
 * show, which must load, then the output folder. Only then are the page's placeholders filled in
 * and the four results written, each through a temporary file. The first problem ends the export
 * with one line on stderr and status 1.
 */
#include "ExportWebCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "OpenShow.h"
#include "ShowPacker.h"
#include "WebSoundtrackCheck.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "quenda/Quenda.h"

namespace {

const char* const kPlayerFiles[] = {"vestara-player.js", "vestara-player.wasm"};
const char* const kPage = "index.html";
const char* const kData = "show.zip";

int problem(const std::string& text, int status = 1) {
    std::fprintf(stderr, "vestara: %s\n", text.c_str());
    return status;
}

// Looks at the name itself, not at what a link points to, so a dangling link counts as existing
// too.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool readWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

// The player's files: given, else beside an installed vestara
// (share/vestara/web, which the browser's build tree has too).
std::string playerFolder(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("VESTARA_WEB_PLAYER")) {
        if (*env) return env;
    }
    char self[4096];
    // readlink adds no terminating zero; the string is built from the count it returns.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string exe(self, static_cast<size_t>(n));
    // Two path parts are cut off: /opt/bin/vestara gives /opt/bin, then /opt, and so
    // /opt/share/vestara/web.
    const std::string bin = exe.substr(0, exe.find_last_of('/'));
    return bin.substr(0, bin.find_last_of('/')) + "/share/vestara/web";
}

// Goes through the text once, so the ampersands it puts in are not escaped again.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The search goes on behind the inserted text, so a value that contains its own placeholder cannot
// keep the loop running.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// Writes a file of OUT through a fresh file renamed over the name, so that
// a link already standing there is replaced, not followed out of OUT.
bool writeInside(const std::string& folder, const char* name, const std::string& bytes, std::string& error) {
    const std::string path = folder + "/" + name;
    // The temporary name is in the same folder, for show.zip it is .show.zip.part, because rename
    // cannot cross file systems.
    const std::string fresh = folder + "/." + name + ".part";
    ::unlink(fresh.c_str());
    // O_EXCL makes the open fail if something has taken the name again since the unlink, rather
    // than write into it.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fresh + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take fewer bytes than it is given, so each round carries on from what is done.
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    // Some write errors are reported only by close, so its result counts before the file gets its
    // final name.
    const bool written = done == bytes.size() && ::close(fd) == 0;
    if (!written || ::rename(fresh.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

}  // namespace

int runExportWeb(const ExportWebOptions& options) {
    const std::string player = playerFolder(options.player);
    std::string page;
    // Reading the page doubles as the test that the folder holds a player at all.
    if (player.empty() || !readWhole(player + "/" + kPage, page)) {
        return problem("the browser's player is not built" + (player.empty() ? "" : " (looked in " + player + ")") +
                       "; tools/web-build builds it, and --player or VESTARA_WEB_PLAYER names its folder");
    }
    std::string playerFiles[2];
    for (int i = 0; i < 2; ++i) {
        if (!readWhole(player + "/" + kPlayerFiles[i], playerFiles[i])) {
            return problem(player + "/" + kPlayerFiles[i] + ": missing from the browser's player");
        }
    }

    // The show as the player will read it: it must load.
    Show show;
    if (!openShow(show, options.show, ShowOverrides(), Show::Output::None, true, stderr)) return 1;
    const XOptions& settings = *show.player().getXOptions();
    const std::string silent = WebSoundtrackCheck::silentInBrowser(show);
    // Only a warning: a show whose soundtrack the browser cannot play is still exported.
    if (!silent.empty()) std::fprintf(stderr, "vestara: warning: %s\n", silent.c_str());

    struct stat st {};
    if (::stat(options.out.c_str(), &st) != 0) {
        // mkdir makes the last level only, so the parent folder must be there already.
        if (::mkdir(options.out.c_str(), 0755) != 0) {
            return problem(options.out + ": cannot be made: " + std::strerror(errno));
        }
    } else if (!S_ISDIR(st.st_mode)) {
        return problem(options.out + ": not a folder");
    }
    // All four names are tested before any is written, so a refused export leaves an earlier one
    // untouched.
    if (!options.force) {
        for (const char* name : {kPage, kPlayerFiles[0], kPlayerFiles[1], kData}) {
            if (exists(options.out + "/" + name)) {
                return problem(options.out + "/" + name + ": exists already (--force replaces it)");
            }
        }
    }

    std::string error;
    std::string data;
    // A packed show is copied byte for byte; a folder is packed first.
    if (show.source().packed()) {
        if (!readWhole(show.source().path(), data)) return problem(show.source().displayName() + ": cannot be read");
    } else {
        const std::string zip = options.out + "/." + kData + ".pack";
        // A data archive goes in as its files, which the page's player finds in the packed show.
        const CXXfs& files = *show.player().getQuenda()->Xfs();
        const ShowPacker::DataArchive archive{files, settings.packFile};
        // The packed file is read back only if packing succeeded, and is removed from the output
        // folder either way. An empty error on failure therefore means that the reading back
        // failed.
        const bool packed = ShowPacker::pack(show.source().path(), files.HasMasterFile() ? &archive : nullptr, zip,
                                             stderr, error) &&
                            readWhole(zip, data);
        ::unlink(zip.c_str());
        if (!packed) return problem(error.empty() ? zip + ": cannot be read" : error);
    }

    const XOptions defaults;
    // A size of zero or less in the show's options falls back to the default, each side on its
    // own.
    const int width = settings.width > 0 ? settings.width : defaults.width;
    const int height = settings.height > 0 ? settings.height : defaults.height;
    replaceAll(page, "@TITLE@", htmlEscaped(settings.title.empty() ? "Vestara show" : settings.title));
    replaceAll(page, "@WIDTH@", std::to_string(width));
    replaceAll(page, "@HEIGHT@", std::to_string(height));
    replaceAll(page, "@DATA@", kData);
    replaceAll(page, "@DATA_SIZE@", std::to_string(data.size()));
    replaceAll(page, "@FULLSCREEN@", settings.fullScreen ? "true" : "false");

    // The page goes last, so that a new index.html appears only once the files it needs are in
    // place. The first failure skips the rest and leaves its reason in error.
    if (!writeInside(options.out, kData, data, error) || !writeInside(options.out, kPlayerFiles[0], playerFiles[0], error) ||
        !writeInside(options.out, kPlayerFiles[1], playerFiles[1], error) ||
        !writeInside(options.out, kPage, page, error)) {
        return problem(error);
    }
    std::printf("%s/%s\n", options.out.c_str(), kPage);
    return 0;
}
