// Blocks from AllocateBlock: the whole size asked for is usable and zero-filled, on both sides of
// the size where blocks start to be mapped on their own.

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/Memory.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(Memory, ZeroedBlocksAreZeroAndWritableToTheirLastByte) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, 4 * kMiB - 1,
                                   4 * kMiB, 4 * kMiB + 1, 9 * kMiB}) {
        SCOPED_TRACE(size);
        TMemoryBlock block = AllocateBlock(size, TBlockFill::Zeroed);
        ASSERT_NE(block.get(), nullptr);
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < size; i += 4096)
            nonZero += block[i] != 0;
        if (size > 0) nonZero += block[size - 1] != 0;
        EXPECT_EQ(nonZero, 0u);
        block[size > 0 ? size - 1 : 0] = 'x';
        block[0] = 'y';
    }
}

}  // namespace
