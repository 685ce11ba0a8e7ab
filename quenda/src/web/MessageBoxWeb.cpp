#include "window/MessageBox.h"

#include <emscripten.h>

namespace quenda {
namespace {

// The page shows it over the canvas (see the page's vestaraMessage), or in
// the browser's own box where the page has no place for it.
EM_JS(void, showOnPage, (const char* text, const char* caption), {
    const t = UTF8ToString(text), c = UTF8ToString(caption);
    if (typeof window !== "undefined" && window.vestaraMessage) {
        window.vestaraMessage(c, t);
    } else if (typeof alert !== "undefined") {
        alert(c + ": " + t);
    }
});

}  // namespace

void showMessageBox(const char* text, const char* caption) { showOnPage(text, caption); }

}  // namespace quenda
