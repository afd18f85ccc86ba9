#include "ini/KeyTable.h"

#include <algorithm>
#include <bit>
#include <new>

void TKeyTable::Release() {
    FBlock.reset();
    FSlots = nullptr;
    FCapacity = 0;
    FUsed = 0;
    FLimit = 0;
    FEntryMask = 0;
}

// Zero-filled slots; a large table is mapped on its own (huge pages where offered), so it needs
// neither a fill pass nor one page fault per 4 KiB.
void TKeyTable::Allocate(std::size_t capacity, std::uint64_t limit) {
    constexpr std::uint64_t kMaxEntries = 0xFFFFFFFFu;  // entry + 1 fits in a slot
    capacity = std::max<std::size_t>(capacity, 16);
    if (capacity > kMaxEntries) throw std::bad_alloc();
    // A large table is mapped in whole huge pages: its slots fill them.
    capacity = std::min<std::size_t>(
        BlockRoom(capacity * sizeof(std::uint32_t)) / sizeof(std::uint32_t), kMaxEntries);
    FBlock = AllocateBlock(capacity * sizeof(std::uint32_t), TBlockFill::Zeroed);
    FSlots = reinterpret_cast<std::uint32_t*>(FBlock.get());
    FCapacity = capacity;
    FUsed = 0;
    // Entries get as many bits as limit needs, and may use them all.
    const auto bits =
        static_cast<int>(std::bit_width(std::clamp<std::uint64_t>(limit, 1, kMaxEntries)));
    FEntryMask = bits >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << bits) - 1;
    FLimit = FEntryMask;
}
