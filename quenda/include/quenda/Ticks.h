#pragma once

#include <cstdint>

// The 32-bit millisecond tick counter. It wraps modulo 2^32, so callers take
// differences in unsigned arithmetic.
uint32_t GetTickCount();
