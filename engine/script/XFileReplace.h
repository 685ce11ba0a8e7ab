// Replaces a file's contents all at once: the new bytes go to a temporary
// file beside it, which is renamed over it, so a reader sees the old file or
// the new one and never a part of either, and a failure leaves it as it was.
#pragma once

#include <string>

class XFileReplace {
public:
    // Writes `bytes` to `path`, keeping the mode of the file it replaces.
    // With `backup`, the file replaced stays as `path` + "~". False with the
    // reason, naming the file.
    static bool write(const std::string& path, const std::string& bytes, bool backup, std::string& error);
};
