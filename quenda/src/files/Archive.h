#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quenda/FileLimits.h"

namespace quenda {

// A packed file mounted over the disk: what it holds, by name, relative to
// its root. Opened once, it can be handed on and asked again.
class Archive {
public:
    // Opens the archive at the real path `path`, which the show names
    // `name`: a zip through its own reader, another kind through PhysicsFS.
    // Null when it does not open, with what is wrong with it in `why`.
    static std::shared_ptr<const Archive> open(const std::string& path, const std::string& name, std::string& why);

    virtual ~Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    virtual bool isFile(const std::string& name) const = 0;
    // "" is the root.
    virtual bool isFolder(const std::string& name) const = 0;
    // The names of the files and folders directly in `folder`.
    virtual std::vector<std::string> list(const std::string& folder) const = 0;
    // The name of the file that `name` names in another letter case, as the
    // archive spells it: matched folder by folder, the exact spelling first,
    // then the others in order. Empty for none.
    virtual std::string findInAnyCase(const std::string& name) const;
    // The whole file, refused from its declared size above `limit`; why it
    // is not read in `error` (for Failed: why it is damaged).
    virtual ReadResult read(const std::string& name, std::vector<uint8_t>& out, const FileLimit& limit,
                            std::string& error) const = 0;

    // The archive's real path, and its name as the show gave it.
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    // True when the file at `path` is this archive, unchanged since it was opened.
    bool isOpenedFrom(const std::string& path) const;

protected:
    Archive(std::string path, std::string name);

private:
    std::string path_;
    std::string name_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t size_ = 0;
    struct timespec modified_ {};
};

}  // namespace quenda
