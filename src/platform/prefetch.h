// A software prefetch: the cache line at an address loaded ahead of its use.
#pragma once

namespace zub::platform {

// Prefetches the cache line at p. g++ 12 leaves a __builtin_prefetch under a
// condition out of the code in places, so on x86 the instruction is given.
inline void Prefetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

}  // namespace zub::platform
