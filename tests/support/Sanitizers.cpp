#include "Sanitizers.h"

#include "LeakSuppressions.h"

const char* leakSuppressionsFile() { return VESTARA_SOURCE_DIR "/tools/lsan.supp"; }

// The test programs themselves, however they are started.
extern "C" const char* __lsan_default_suppressions() { return kLeakSuppressions; }
