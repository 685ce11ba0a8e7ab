// Writes track curves into a script file, each through its own writer, and
// leaves every other byte of the file as it was: a track replaces the track
// curve of its name in the Curves section, or joins the section's end.
#pragma once

#include <string>
#include <vector>

class XTrackCurve;

class XTrackWriter {
public:
    // Into the text of a script; false with the reason when its tags do
    // not nest.
    static bool apply(std::string& script, const std::vector<XTrackCurve*>& tracks, std::string& error);
    // Into the file at `path`, replaced whole at once (a failure leaves it
    // as it was); false with the reason.
    static bool write(const std::string& path, const std::vector<XTrackCurve*>& tracks, std::string& error);
};
