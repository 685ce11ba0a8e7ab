#include "EditCommand.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

int runEdit(StudioOptions options) {
    // The script is checked as it is edited by this program's own check.
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) options.checker.assign(self, static_cast<size_t>(length));
    Studio studio(options);
    std::string error;
    if (!studio.open(error)) {
        std::fprintf(stderr, "vestara: %s\n", error.c_str());
        return 1;
    }
    studio.show().problems().print(stderr);
    studio.run();
    return 0;
}
