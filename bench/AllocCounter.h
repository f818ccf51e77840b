#pragma once
// Counts every heap allocation of the program (C and C++, the libraries'
// included) by standing in for malloc and friends and handing on to the C
// library's own allocator. Include in exactly one source of a benchmark.

#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace alloccount {
inline uint64_t allocations = 0;
// Called on every allocation while set (never for the allocations it makes
// itself): a benchmark that looks for where allocations come from sets it.
inline void (*onAllocation)() = nullptr;
inline bool inHook = false;
inline void noteAllocation() {
    ++allocations;
    if (onAllocation && !inHook) {
        inHook = true;
        onAllocation();
        inHook = false;
    }
}
}  // namespace alloccount

extern "C" {
void* malloc(size_t n) {
    alloccount::noteAllocation();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    alloccount::noteAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    alloccount::noteAllocation();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t align, size_t n) {
    alloccount::noteAllocation();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
    alloccount::noteAllocation();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    alloccount::noteAllocation();
    void* p = __libc_memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace alloccount {

// Allocations made while `f` runs.
template <class F>
uint64_t during(F&& f) {
    const uint64_t before = allocations;
    f();
    return allocations - before;
}

}  // namespace alloccount
