// A show folder written as one packed show: a zip archive of every file in
// it, as the player reads a packed show. Files are taken from the folder and
// below only: a link that leads outside it is left out and said, and so is a
// file larger than any the player reads. A data archive that the options
// name goes in as the files it holds, found first as the player finds them.
#pragma once

#include <cstdio>
#include <string>

class CXXfs;

class ShowPacker {
public:
    // The show's data archive: the file at `path`, mounted in `files`.
    struct DataArchive {
        const CXXfs& files;
        std::string path;
    };

    // Writes the zip of `folder` (with `archive`'s files, if any) to
    // `zipPath`; false with the reason in `error`. What is left out, or
    // taken from the archive in place of the folder's file, is told on
    // `notes`, a line each.
    static bool pack(const std::string& folder, const DataArchive* archive, const std::string& zipPath,
                     std::FILE* notes, std::string& error);
};
