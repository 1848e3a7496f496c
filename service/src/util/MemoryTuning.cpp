#include "util/MemoryTuning.h"

#include <malloc.h>

namespace vlx {

void tuneAllocator() {
    // Blocks up to 16 MiB come from the heap; free memory is returned to the
    // system only once 64 MiB of it sit at the top of a heap.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

}  // namespace vlx
