#pragma once
// TKeyTable: an open-addressing hash table of 4-byte slots that finds numbered entries by a key
// the caller reads from the entry itself; the table keeps neither keys nor hashes. A slot holds
// its entry's number + 1 in its low bits and, in the bits those numbers leave free, bits of the
// key's hash, so that a probe past another key seldom has to read that key. Growing computes
// the hashes again from the keys. One entry per key (letter case folded): the caller says which
// of two entries with the same key stays.
//
// keyOf(entry, key) gives an entry's key; false when the entry has none (it is not filed).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/TextRules.h"
#include "platform/Memory.h"
#include "platform/Random.h"

class TKeyTable {
public:
    static constexpr std::size_t kNone = ~std::size_t{0};

    // The hash keys are filed under: ASCII letter case folded, with this process's own seed.
    static std::uint64_t Hash(std::string_view key) {
        static const std::uint64_t seed = ProcessHashSeed();
        return FoldedHash(key, seed);
    }

    // Empty, with room for count keys of entries numbered below limit (both grow as needed;
    // entries get all the bits that limit takes in a slot).
    void Reset(std::size_t count, std::uint64_t limit) { Allocate(count * 4 / 3 + 1, limit); }
    // Frees the slots.
    void Release();
    bool Made() const { return FCapacity != 0; }
    std::size_t Bytes() const { return FCapacity * sizeof(std::uint32_t); }

    // Asks for the home slot of hash to be fetched into the cache (a batch of inserts does this
    // first, so that one cache miss does not wait for the other).
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&FSlots[Home(hash)]); }

    // The slot that holds key's entry; kNone when there is none.
    template <typename KeyOf>
    std::size_t Find(std::uint64_t hash, std::string_view key, const KeyOf& keyOf) const {
        if (FCapacity == 0) return kNone;
        const std::uint32_t tag = Tag(hash);
        for (std::size_t pos = Home(hash);; pos = Next(pos)) {
            const std::uint32_t slot = FSlots[pos];
            if (slot == 0) return kNone;
            std::string_view other;
            if ((slot & ~FEntryMask) == tag && keyOf(EntryOf(slot), other) &&
                SameText(other, key)) {
                return pos;
            }
        }
    }

    std::uint32_t EntryAt(std::size_t slot) const { return EntryOf(FSlots[slot]); }
    // Makes slot (found for a key) hold entry, whose key is the same.
    void Repoint(std::size_t slot, std::uint32_t entry) {
        FSlots[slot] = (FSlots[slot] & ~FEntryMask) | (entry + 1);
    }

    // Files entry under key (its hash); when key has an entry already, the one that keep(old,
    // entry) chooses stays. entry may be at or past the limit given: the table makes room.
    template <typename KeyOf, typename Keep>
    void Insert(std::uint64_t hash, std::string_view key, std::uint32_t entry, const KeyOf& keyOf,
                const Keep& keep) {
        if (entry >= FLimit || Full()) {
            Grow(Full() ? FCapacity * 2 : FCapacity,
                 std::uint64_t{entry} >= FLimit ? std::uint64_t{entry} * 2 + 1 : FLimit, keyOf);
        }
        const std::uint32_t tag = Tag(hash);
        for (std::size_t pos = Home(hash);; pos = Next(pos)) {
            const std::uint32_t slot = FSlots[pos];
            if (slot == 0) {
                FSlots[pos] = tag | (entry + 1);
                ++FUsed;
                return;
            }
            std::string_view other;
            if ((slot & ~FEntryMask) == tag && keyOf(EntryOf(slot), other) &&
                SameText(other, key)) {
                if (keep(EntryOf(slot), entry)) FSlots[pos] = tag | (entry + 1);
                return;
            }
        }
    }

    // An entry to file with InsertMany.
    struct TPending {
        std::uint64_t Hash;
        std::uint32_t Entry;
    };
    // What InsertMany works in; one can serve every call.
    struct TScratch {
        std::vector<std::uint32_t> Counts;
        std::vector<std::uint64_t> Sorted;  // home slot << 32 | slot
    };

    // Files count entries as count calls of Insert would, in the same order, keys read by
    // keyOf(entry, key). They are filed in the order of their home slots instead (those in one
    // stretch of the table keep their order, as do the entries of one key): a table much larger
    // than the cache is then written in one sweep, not at random, each write waiting on memory.
    template <typename KeyOf, typename Keep>
    void InsertMany(const TPending* pending, std::size_t count, const KeyOf& keyOf,
                    const Keep& keep, TScratch& scratch) {
        if (count == 0) return;
        std::uint32_t last = 0;
        for (std::size_t i = 0; i < count; ++i)
            last = std::max(last, pending[i].Entry);
        if (last >= FLimit || (FUsed + count) * 4 > FCapacity * 3) {
            std::size_t capacity = std::max<std::size_t>(FCapacity, 16);
            while ((FUsed + count) * 4 > capacity * 3)
                capacity *= 2;
            Grow(capacity, std::max(FLimit, std::uint64_t{last} * 2 + 1), keyOf);
        }
        // Stretches of at most 4,096 slots, each entry counted into its home's stretch and then
        // moved there in order.
        const int shift = std::max(0, static_cast<int>(std::bit_width(FCapacity)) - 12);
        const std::size_t stretches = ((FCapacity - 1) >> shift) + 1;
        scratch.Counts.assign(stretches + 1, 0);
        scratch.Sorted.resize(count);
        std::uint32_t* const counts = scratch.Counts.data() + 1;
        for (std::size_t i = 0; i < count; ++i)
            ++counts[Home(pending[i].Hash) >> shift];
        // counts[s - 1] becomes where stretch s begins.
        for (std::size_t s = 1; s < stretches; ++s)
            counts[s] += counts[s - 1];
        std::uint32_t* const next = scratch.Counts.data();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t hash = pending[i].Hash;
            const std::size_t home = Home(hash);
            scratch.Sorted[next[home >> shift]++] =
                (std::uint64_t{home} << 32) | Tag(hash) | (pending[i].Entry + 1);
        }
        const std::uint64_t* const sorted = scratch.Sorted.data();
        for (std::size_t i = 0; i < count; ++i) {
            // Homes ascend, too far apart for the processor to fetch them ahead on its own.
            if (i + 16 < count) __builtin_prefetch(&FSlots[sorted[i + 16] >> 32], 1);
            const std::uint64_t item = sorted[i];
            const auto value = static_cast<std::uint32_t>(item);
            for (std::size_t pos = item >> 32;; pos = Next(pos)) {
                const std::uint32_t slot = FSlots[pos];
                if (slot == 0) {
                    FSlots[pos] = value;
                    ++FUsed;
                    break;
                }
                std::string_view key;
                std::string_view other;
                if (((slot ^ value) & ~FEntryMask) == 0 && keyOf(EntryOf(slot), other) &&
                    keyOf(EntryOf(value), key) && SameText(other, key)) {
                    if (keep(EntryOf(slot), EntryOf(value))) FSlots[pos] = value;
                    break;
                }
            }
        }
    }

private:
    // At most 3 slots in 4 are used: probes stay short, and most of them read no key.
    bool Full() const { return (FUsed + 1) * 4 > FCapacity * 3; }

    std::size_t Home(std::uint64_t hash) const {
        // Any number of slots: the top 32 bits of the hash scaled to it.
        return static_cast<std::size_t>(((hash >> 32) * FCapacity) >> 32);
    }
    std::size_t Next(std::size_t pos) const { return pos + 1 == FCapacity ? 0 : pos + 1; }
    std::uint32_t Tag(std::uint64_t hash) const {
        return static_cast<std::uint32_t>(hash) & ~FEntryMask;
    }
    std::uint32_t EntryOf(std::uint32_t slot) const { return (slot & FEntryMask) - 1; }

    // Allocates capacity zeroed slots (at least 16) for entries below limit.
    void Allocate(std::size_t capacity, std::uint64_t limit);

    // Moves every entry into a table of capacity slots for entries below limit.
    template <typename KeyOf>
    void Grow(std::size_t capacity, std::uint64_t limit, const KeyOf& keyOf) {
        TMemoryBlock old = std::move(FBlock);
        const std::uint32_t* const oldSlots = FSlots;
        const std::size_t oldCapacity = FCapacity;
        const std::uint32_t oldMask = FEntryMask;
        Allocate(capacity, limit);
        for (std::size_t i = 0; i < oldCapacity; ++i) {
            if (oldSlots[i] == 0) continue;
            const std::uint32_t entry = (oldSlots[i] & oldMask) - 1;
            std::string_view key;
            keyOf(entry, key);
            const std::uint64_t hash = Hash(key);
            std::size_t pos = Home(hash);
            while (FSlots[pos] != 0)
                pos = Next(pos);
            FSlots[pos] = Tag(hash) | (entry + 1);
            ++FUsed;
        }
    }

    TMemoryBlock FBlock;
    std::uint32_t* FSlots = nullptr;
    std::size_t FCapacity = 0;
    std::size_t FUsed = 0;
    std::uint64_t FLimit = 0;      // entries are numbered below it
    std::uint32_t FEntryMask = 0;  // the bits of a slot that hold entry + 1
};
