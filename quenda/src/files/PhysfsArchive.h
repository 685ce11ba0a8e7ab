#pragma once

#include <memory>

#include "files/Archive.h"

namespace quenda {

// An archive of another kind than zip that PhysicsFS reads (7z, GRP, WAD,
// ISO and the others it knows), mounted at the root of its search path while
// this object lives. It has no checksums to check.
class PhysfsArchive : public Archive {
public:
    // Null when PhysicsFS does not mount it either.
    static std::shared_ptr<const PhysfsArchive> mount(const std::string& path, const std::string& name);
    ~PhysfsArchive() override;

    bool isFile(const std::string& name) const override;
    bool isFolder(const std::string& name) const override;
    std::vector<std::string> list(const std::string& folder) const override;
    ReadResult read(const std::string& name, std::vector<uint8_t>& out, const FileLimit& limit,
                    std::string& error) const override;

private:
    PhysfsArchive(const std::string& path, const std::string& name) : Archive(path, name) {}
};

}  // namespace quenda
