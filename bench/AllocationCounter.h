#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// Heap allocations made by the whole program so far.
uint64_t allocationCount();

// Reports the heap allocations of the measured code per iteration, as the
// counter "allocs". Call mark() at the end of every iteration: the count runs
// from the end of the first iteration to the end of the last, so what the
// benchmark library itself allocates around the loop is left out.
class AllocationScope {
public:
    explicit AllocationScope(benchmark::State& state) : state_(state) {}
    ~AllocationScope() {
        const double counted = marks_ > 1 ? static_cast<double>(last_ - first_) / static_cast<double>(marks_ - 1) : 0.0;
        state_.counters["allocs"] = counted;
    }
    void mark() {
        last_ = allocationCount();
        if (marks_++ == 0) first_ = last_;
    }

private:
    benchmark::State& state_;
    uint64_t first_ = 0;
    uint64_t last_ = 0;
    uint64_t marks_ = 0;
};
