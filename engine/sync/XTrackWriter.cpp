/*
 * Puts track curves into a script by editing its text at the places XmlSpans finds, so the rest
 * need not be written anew. write loads the file, apply makes one edit a track in memory, and
 * XFileReplace puts the result on disk only when every edit worked.
 */
#include "sync/XTrackWriter.h"

#include <sstream>

#include "music/XTrackCurve.h"
#include "quenda/CXXfs.h"
#include "quenda/FileLimits.h"
#include "script/XFileReplace.h"
#include "script/XmlSpans.h"

namespace {

std::string written(XTrackCurve& track) {
    std::ostringstream os;
    track.saveXML(os);
    return os.str();
}

// The element alone, without the indentation before it and the line end
// after it, which the file keeps.
std::string trimmed(const std::string& element) {
    // The element must hold a '<' and a '>'; saveXML's output is what comes in here.
    const size_t from = element.find('<');
    const size_t to = element.find_last_of('>');
    return element.substr(from, to + 1 - from);
}

// Text that goes at `at`, on a line of its own.
void insertLines(std::string& script, size_t at, const std::string& lines) {
    // Text that already starts a line, or the script's very start, gets no extra line break.
    script.insert(at, at > 0 && script[at - 1] != '\n' ? "\n" + lines : lines);
}

bool applyOne(std::string& script, XTrackCurve& track, std::string& error) {
    XmlSpans spans;
    // Scanned anew for each track, because the edit before it moved the offsets. For the same
    // reason each branch below returns after its one edit.
    if (!spans.scan(script, error)) return false;
    const std::string element = written(track);
    const int curves = spans.find("Curves");
    if (curves < 0) {
        const XmlSpan& root = spans.spans().front();
        if (root.empty) {
            error = "the script's root element <" + root.name + "/> is empty";
            return false;
        }
        // contentEnd lies before the root's closing tag, so the new section becomes its last
        // child.
        insertLines(script, root.contentEnd, "<Curves>\n" + element + "</Curves>\n");
        return true;
    }
    for (int t : spans.children(curves, "track")) {
        const int name = spans.child(t, "Name");
        // A track without a Name child is passed over, and only the first one of the same name is
        // replaced.
        if (name < 0 || spans.text(script, name) != track.getName()) continue;
        const XmlSpan& old = spans.spans()[static_cast<size_t>(t)];
        script.replace(old.start, old.end - old.start, trimmed(element));
        return true;
    }
    const XmlSpan& section = spans.spans()[static_cast<size_t>(curves)];
    if (section.empty) {
        // An empty section has no inside to insert into, so its whole tag gives way to an open and
        // a close tag.
        script.replace(section.start, section.end - section.start, "<Curves>\n" + element + "</Curves>");
    } else {
        insertLines(script, section.contentEnd, element);
    }
    return true;
}

}  // namespace

bool XTrackWriter::apply(std::string& script, const std::vector<XTrackCurve*>& tracks, std::string& error) {
    for (XTrackCurve* track : tracks) {
        // A fault leaves the edits of earlier tracks in script; write then drops that text and the
        // file is not touched.
        if (!applyOne(script, *track, error)) return false;
    }
    return true;
}

bool XTrackWriter::write(const std::string& path, const std::vector<XTrackCurve*>& tracks, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (CXXfs::LoadDiskFile(path.c_str(), bytes, quenda::kDocumentLimit, why) != quenda::ReadResult::Read) {
        error = path + ": cannot be read: " + why;
        return false;
    }
    std::string script(bytes.begin(), bytes.end());
    if (!apply(script, tracks, error)) {
        error = path + ": " + error;
        return false;
    }
    return XFileReplace::write(path, script, false, error);
}
