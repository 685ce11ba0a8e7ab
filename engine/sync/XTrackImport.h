// Reads the tracks that sync editors save: their XML project file (.rocket:
// track elements named by their name attribute, key elements with row,
// value and interpolation attributes, wherever they stand) and the binary
// .track files their players read (an int32 count, then a key each: int32
// row, float32 value, u8 interpolation, little-endian).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "music/XTrackCurve.h"

class XTrackImport {
public:
    // Larger files are refused unread.
    static constexpr size_t kMostBytes = 64u << 20;

    // The tracks of the file at `path`, an XML project when its text starts
    // with '<', else a .track file; false with the reason.
    static bool read(const std::string& path, const std::vector<std::string>& knownNames,
                     std::vector<std::unique_ptr<XTrackCurve>>& tracks, std::string& error);
    static bool readProject(const std::string& bytes, std::vector<std::unique_ptr<XTrackCurve>>& tracks,
                            std::string& error);
    static bool readTrackFile(const std::string& bytes, const std::string& name,
                              std::vector<std::unique_ptr<XTrackCurve>>& tracks, std::string& error);
    // A .track file's track: players write BASE_NAME.track, so the name is
    // the one of `knownNames` that the file's name ends with after an
    // underscore (the longest), else the file's name without its folder and
    // extension.
    static std::string trackName(const std::string& path, const std::vector<std::string>& knownNames);
};
