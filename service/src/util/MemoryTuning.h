#pragma once

namespace vlx {

// CLD2 allocates a buffer of several hundred kilobytes for every detection.
// With glibc's defaults such a block is mapped and unmapped each time (or
// trimmed off the heap top), which costs far more than the detection itself.
// Raising the mmap and trim thresholds once at start-up keeps those blocks
// in the heap for reuse.
void tuneAllocator();

}  // namespace vlx
