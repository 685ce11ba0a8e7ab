#include "EditHistory.h"

#include "edit/XEditModel.h"

void EditHistory::watch(XEditModel& model) {
    model.onStep([this, &model] {
        done_.push_back(&model);
        undone_.clear();
    });
}

// A model opened anew (its file reloaded) has forgotten its steps: the ones
// noted for it are passed over.
XEditModel* EditHistory::undo() {
    while (!done_.empty()) {
        XEditModel* model = done_.back();
        done_.pop_back();
        if (model->undo()) {
            undone_.push_back(model);
            return model;
        }
    }
    return nullptr;
}

XEditModel* EditHistory::redo() {
    while (!undone_.empty()) {
        XEditModel* model = undone_.back();
        undone_.pop_back();
        if (model->redo()) {
            done_.push_back(model);
            return model;
        }
    }
    return nullptr;
}
