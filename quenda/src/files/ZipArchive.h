#pragma once

#include <memory>

#include "files/Archive.h"
#include "files/ZipDirectory.h"
#include "files/ZipEntryReader.h"

namespace quenda {

// A zip archive: its directory read once when it opens, its entries found
// by name through the directory's index and read by the entry reader. The
// file stays open while the archive lives.
class ZipArchive : public Archive {
public:
    // Null when the file is no readable zip, `state` saying why.
    static std::shared_ptr<const ZipArchive> open(const std::string& path, const std::string& name,
                                                  ZipDirectory::State& state);
    ~ZipArchive() override;

    bool isFile(const std::string& name) const override { return directory_.find(name) != nullptr; }
    bool isFolder(const std::string& name) const override { return directory_.isFolder(name); }
    std::vector<std::string> list(const std::string& folder) const override { return directory_.list(folder); }
    std::string findInAnyCase(const std::string& name) const override { return directory_.findInAnyCase(name); }
    ReadResult read(const std::string& name, std::vector<uint8_t>& out, const FileLimit& limit,
                    std::string& error) const override;

private:
    ZipArchive(const std::string& path, const std::string& name, int fd, uint64_t size);

    int fd_;
    ZipDirectory directory_;
    ZipEntryReader reader_;
};

}  // namespace quenda
