/*
 * Gives the time in milliseconds and microseconds from a steady clock, or from the fake clock
 * while that is in use.
 */
#include "quenda/Ticks.h"

#include <chrono>

#include "SeamsDetail.h"

uint32_t GetTickCount() {
    uint32_t now = 0;
    if (quenda::seams::detail::fakeTicks(now)) return now;
    // Milliseconds from the first count on, wrapping as 32 bits do.
    static const auto first = std::chrono::steady_clock::now();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - first).count());
}

namespace quenda {

// Counts from the steady clock's own epoch, not from the first call, so it shares no zero with
// GetTickCount.
uint64_t TickMicros() {
    uint64_t now = 0;
    if (seams::detail::fakeMicros(now)) return now;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace quenda
