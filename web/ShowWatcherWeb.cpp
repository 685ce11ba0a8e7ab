// The browser's show lies in the page's memory, written once: nothing
// changes it to be watched for.
#include "ShowWatcher.h"

ShowWatcher::~ShowWatcher() = default;

bool ShowWatcher::watch(const std::string&, bool, std::string& error) {
    error = "a show in a browser is not watched: its files do not change";
    return false;
}

bool ShowWatcher::changed(uint32_t, uint32_t) { return false; }
