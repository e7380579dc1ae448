/*
 * Raises two glibc malloc thresholds for the whole process; with another C library the call does
 * nothing.
 */
#include "app/allocator.h"

#include <malloc.h>

namespace {

constexpr int TRIM_THRESHOLD = 64 << 20;
constexpr int MMAP_THRESHOLD = 16 << 20;

} // namespace

void keepFreedMemoryForDrawing()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
#endif
}
