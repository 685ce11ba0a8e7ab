// A show folder written as one packed show: a zip archive of every file in
// it, as the player reads a packed show. Files are taken from the folder and
// below only: a link that leads outside it is left out and said, and so is a
// file larger than any the player reads.
#pragma once

#include <cstdio>
#include <string>

class ShowPacker {
public:
    // Writes the zip of `folder` to `zipPath`; false with the reason in
    // `error`. What is left out is told on `notes`, a line each.
    static bool pack(const std::string& folder, const std::string& zipPath, std::FILE* notes, std::string& error);
};
