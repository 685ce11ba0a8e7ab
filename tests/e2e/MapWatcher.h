#pragma once

#include <vector>

#include "Desktop.h"

typedef struct _XDisplay Display;

// Records every top-level window that is shown on the display while it
// lives, however briefly: a poll could miss a window that comes and goes.
class MapWatcher {
public:
    struct Shown {
        desktop::WindowId id;
        int width;  // as created
        int height;
        bool operator==(const Shown& o) const { return id == o.id && width == o.width && height == o.height; }
    };

    MapWatcher();
    ~MapWatcher();
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    // The windows shown so far, in order; menus and other override-redirect
    // windows left out.
    std::vector<Shown> shownWindows();

private:
    struct Created {
        desktop::WindowId id;
        int width;
        int height;
    };

    Display* display_ = nullptr;
    std::vector<Created> created_;
    std::vector<Shown> shown_;
};
