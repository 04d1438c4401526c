#include "ProcessMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    // Above this much free memory at the top of the heap it is given back.
    constexpr int kKeptFreeBytes = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    // Setting one ends the allocator's own tuning of both: blocks up to its
    // own highest bound come from the heap too, not mapped and unmapped at
    // every use (a save's statement texts and figure arrays).
    constexpr int kMappedFromBytes = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}
