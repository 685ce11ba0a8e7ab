#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// Heap allocations made by the whole program so far.
uint64_t allocationCount();

// Counts the allocations made while it lives and reports them per
// iteration as the counter "allocs".
class AllocationScope {
public:
    explicit AllocationScope(benchmark::State& state) : state_(state), start_(allocationCount()) {}
    ~AllocationScope() {
        state_.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - start_),
                                                       benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    uint64_t start_;
};
