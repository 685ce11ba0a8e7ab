// The order in which steps of undo were made across the documents the
// studio edits (the script, the options), so that Ctrl+Z takes back the last
// step made, whichever document it changed.
#pragma once

#include <vector>

class XEditModel;

class EditHistory {
public:
    // From now on every step made in `model` is noted here.
    void watch(XEditModel& model);
    // Undoes or redoes the last step made or undone: the model it changed,
    // or null when there is none.
    XEditModel* undo();
    XEditModel* redo();

private:
    std::vector<XEditModel*> done_;
    std::vector<XEditModel*> undone_;
};
