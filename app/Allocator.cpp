#include "app/Allocator.h"

#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Every level builds blocks of hundreds of kB to a few MB (the land's vertex lists, normals and
// indices, its collision copy, the renderer's lists) while the last level is still alive, and
// frees them when the level after it loads. glibc raises its threshold for giving a large block
// a mapping of its own to the size of each such block freed, so from the second level on these
// blocks come from the main heap, between the small objects of the scenes, and the holes they
// leave stay resident: over 250 autoplayed levels the heap held 7 to 17 MB it did not use
// (mallinfo2) and the process peaked at 42 MB. With the threshold fixed at glibc's starting
// value a large block is mapped and returned whole when freed: the heap keeps about 2 MB free,
// the process stays at 24 to 28 MB between levels and peaks at 38.5 MB (bench_memory_bench).
void SettleAllocator() {
#if defined(__GLIBC__)
    constexpr int LARGE_BLOCK_BYTES = 128 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
#endif
}
