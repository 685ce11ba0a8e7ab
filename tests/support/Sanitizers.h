#pragma once

// Leaks of the system's graphics and window libraries, which they keep until
// the process ends; our own code is never suppressed.
inline const char* systemLeakSuppressions() {
    return "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:kms_swrast_dri\n"
           "leak:libGLX_mesa\n"
           "leak:libEGL_mesa\n"
           "leak:libglapi\n"
           "leak:libGLdispatch\n"
           "leak:libEGL\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libSDL2\n"
           "leak:libfontconfig\n"
           "leak:libasound\n"
           "leak:libpulse\n";
}
