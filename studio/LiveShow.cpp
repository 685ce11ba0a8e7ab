/*
 * Loads the model's script into the show, then calls whichever callback fits the outcome.
 */
#include "LiveShow.h"

#include "edit/XEditModel.h"
#include "show/Show.h"

bool LiveShow::apply() {
    const bool loaded = show_.loadEdit(model_.script(), before_);
    if (show_.editedInPlace()) {
        if (edited_) edited_();
    } else if (after_) {
        after_(loaded);
    }
    return loaded;
}
