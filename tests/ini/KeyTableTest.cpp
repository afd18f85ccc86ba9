// TKeyTable filled many entries at once (InsertMany, in the order of their home slots) finds
// every key where filling it one entry at a time (Insert) does, whatever the hashes: all in one
// stretch of the table, equal in every bit for different keys, homes at the table's end (probes
// wrap around to its start), and batches that make the table grow.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/TextRules.h"
#include "ini/KeyTable.h"

namespace {

struct TCase {
    const char* Name;
    int Keys;
    // Which keys are taken ("key" and a number, in turn): the i-th taken, its hash.
    std::function<bool(int, std::uint64_t)> Take;
    // The hash the i-th key is filed under instead of its own; the table is then made large
    // enough never to grow (growing files keys under their own hashes).
    std::function<std::uint64_t(int)> Hash;
};

const TCase kCases[] = {
    {"spread", 20000, [](int, std::uint64_t) { return true; }, nullptr},
    // Every home in the first 1/64 of the table: one long run of used slots.
    {"one stretch", 2000, [](int, std::uint64_t hash) { return hash >> 58 == 0; }, nullptr},
    // Half the keys in a band of 1/1024 of the table, the rest spread.
    {"uneven", 10000, [](int i, std::uint64_t hash) { return i % 2 == 1 || hash >> 54 == 0x200; },
     nullptr},
    // Two keys in three share every bit: only their texts tell them apart.
    {"equal hashes", 3000, [](int, std::uint64_t) { return true; },
     [](int i) { return TKeyTable::Hash(std::to_string(i / 3 * 2 + (i % 3 == 2))); }},
    // Homes in the last slots: probes go on at the table's start.
    {"at the end", 1000, [](int, std::uint64_t) { return true; },
     [](int i) { return ~std::uint64_t{0} - static_cast<std::uint64_t>(i); }},
};

}  // namespace

TEST(KeyTable, ManyAtOnceFileWhatOneByOneFiles) {
    for (const TCase& test : kCases) {
        std::vector<std::string> names;
        for (int candidate = 0; static_cast<int>(names.size()) < test.Keys; ++candidate) {
            std::string name = "key" + std::to_string(candidate);
            if (test.Take(static_cast<int>(names.size()), TKeyTable::Hash(name))) {
                names.push_back(std::move(name));
            }
        }
        // Entry e is key e % keys: every key three times, the second in capitals.
        const auto keyCount = static_cast<std::uint32_t>(test.Keys);
        const std::uint32_t entries = keyCount * 3;
        std::vector<std::string> keys;
        std::vector<std::uint64_t> hashes;
        for (std::uint32_t e = 0; e < entries; ++e) {
            const std::string& name = names[e % keyCount];
            keys.push_back(e / keyCount == 1 ? UpperCase(name) : name);
            hashes.push_back(test.Hash ? test.Hash(static_cast<int>(e % keyCount))
                                       : TKeyTable::Hash(name));
        }
        const auto keyOf = [&keys](std::uint32_t entry, std::string_view& key) {
            key = keys[entry];
            return true;
        };
        // The entry filed last stays: entries of one key must be filed in their order.
        const auto keepLater = [](std::uint32_t, std::uint32_t) { return true; };
        // Made for a tenth of the entries, numbered below a hundredth, both must grow; or made
        // for them all.
        const std::size_t count = test.Hash ? entries : entries / 10;
        const std::uint64_t limit = test.Hash ? entries : entries / 100;
        TKeyTable single;
        single.Reset(count, limit);
        for (std::uint32_t e = 0; e < entries; ++e)
            single.Insert(hashes[e], keys[e], e, keyOf, keepLater);
        for (const std::size_t batch :
             {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(test.Name) + ", batches of " + std::to_string(batch));
            TKeyTable many;
            many.Reset(count, limit);
            TKeyTable::TScratch scratch;
            std::vector<TKeyTable::TPending> pending;
            for (std::uint32_t e = 0; e < entries; ++e) {
                pending.push_back({hashes[e], e});
                if (pending.size() == batch || e + 1 == entries) {
                    many.InsertMany(pending.data(), pending.size(), keyOf, keepLater, scratch);
                    pending.clear();
                }
            }
            for (std::uint32_t e = 0; e < entries; ++e) {
                const std::size_t found = many.Find(hashes[e], keys[e], keyOf);
                ASSERT_NE(found, TKeyTable::kNone) << keys[e];
                // The last entry of the key: the third, in small letters.
                ASSERT_EQ(many.EntryAt(found), e % keyCount + 2 * keyCount) << keys[e];
                ASSERT_EQ(many.EntryAt(found),
                          single.EntryAt(single.Find(hashes[e], keys[e], keyOf)));
            }
            EXPECT_EQ(many.Find(TKeyTable::Hash("no such key"), "no such key", keyOf),
                      TKeyTable::kNone);
        }
    }
}
