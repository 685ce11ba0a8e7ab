#pragma once

#include <cstdint>

// The 32-bit millisecond tick counter. It wraps modulo 2^32, so callers take
// differences in unsigned arithmetic.
uint32_t GetTickCount();

namespace quenda {
// A monotonic microsecond clock for timing within a frame (the audio
// callbacks, the show clock). The fake clock of the test seams drives it
// as it drives GetTickCount.
uint64_t TickMicros();
}  // namespace quenda
