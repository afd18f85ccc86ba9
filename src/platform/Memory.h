#pragma once
// Large blocks of memory from the system: a file's bytes, the lookup tables of big lists.

#include <cstddef>
#include <memory>

// Frees a block made by AllocateBlock.
struct TBlockRelease {
    std::size_t MappedSize = 0;  // 0: from the heap
    void operator()(char* data) const;
};

using TMemoryBlock = std::unique_ptr<char[], TBlockRelease>;

enum class TBlockFill { Uninitialised, Zeroed };

// A block of at least size bytes (one when size is 0). A block of two huge pages or more is
// mapped on its own, rounded up to whole huge pages and advised to use them: filling it costs
// few page faults, it comes zero-filled for free, and it always spans at least one aligned huge
// page. When the mapping fails the heap serves it; std::bad_alloc when neither has the memory.
TMemoryBlock AllocateBlock(std::size_t size, TBlockFill fill);

// The bytes a block of size bytes from AllocateBlock spans (whole huge pages when it is mapped on
// its own), so that a caller can use all of the room it takes.
std::size_t BlockRoom(std::size_t size);
