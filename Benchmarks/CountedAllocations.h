#pragma once
// Bytes live at once, counted by the allocator while `counting` is set; a block is counted out only
// when it was counted in. It replaces the global operator new and delete: include it in the one
// source file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace morvane::bench {
inline std::atomic<long long> live{0}, peak{0};
inline std::atomic<bool> counting{false};
}  // namespace morvane::bench

void* operator new(std::size_t n) {
    using namespace morvane::bench;
    void* p = std::malloc(n + 16);
    if (!p) throw std::bad_alloc();
    const bool counted = counting.load(std::memory_order_relaxed);
    static_cast<std::size_t*>(p)[0] = n;
    static_cast<std::size_t*>(p)[1] = counted;
    if (counted) {
        long long now = live += static_cast<long long>(n);
        long long seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
    }
    return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    auto* base = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
    if (base[1]) morvane::bench::live -= static_cast<long long>(base[0]);
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
