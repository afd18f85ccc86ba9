/*
 * Serves large blocks from their own anonymous mapping and the rest from the heap, with the mapped
 * length kept in the deleter so that each block is released the way it was obtained.
 */
#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedBlockMin = 2 * kHugePage;

}  // namespace

std::size_t BlockRoom(std::size_t size) {
    // The upper bound keeps the rounding sum from wrapping; 5 MiB becomes 6 MiB.
    if (size < kMappedBlockMin || size > SIZE_MAX - kHugePage) return size;
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

TMemoryBlock AllocateBlock(std::size_t size, TBlockFill fill) {
    if (size >= kMappedBlockMin && size <= SIZE_MAX - kHugePage) {
        const std::size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
        void* block =
            ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            (void)::madvise(block, mapped, MADV_HUGEPAGE);
            return TMemoryBlock(static_cast<char*>(block), TBlockRelease{mapped});
        }
    }
    // malloc(0) and calloc(0, 1) may return null, which would be taken for running out of memory.
    const std::size_t heap = size > 0 ? size : 1;
    void* block = fill == TBlockFill::Zeroed ? std::calloc(heap, 1) : std::malloc(heap);
    if (!block) throw std::bad_alloc();
    return TMemoryBlock(static_cast<char*>(block), TBlockRelease{0});
}

void TBlockRelease::operator()(char* data) const {
    if (MappedSize > 0) {
        ::munmap(data, MappedSize);
    } else {
        std::free(data);
    }
}
