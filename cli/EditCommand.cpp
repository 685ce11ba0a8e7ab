/*
 * Opens the studio, prints the show's problems to stderr and runs the editor until it returns.
 */
#include "EditCommand.h"

#include <cstdio>

int runEdit(const StudioOptions& options) {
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
