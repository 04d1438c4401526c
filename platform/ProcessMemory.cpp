#include "ProcessMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(M_TRIM_THRESHOLD)
    // Above this much free memory at the top of the heap it is given back.
    constexpr int kKeptFreeBytes = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
#endif
}
