#include "ini/StringList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "platform/Memory.h"
#include "platform/Random.h"

// ---- TListText -----------------------------------------------------------------------------

namespace {

// The heap block of a text that does not fit in the word: its length with kOwnedBit when its
// bytes follow the header, else the address of the borrowed bytes after it.
constexpr std::uint64_t kOwnedBit = std::uint64_t{1} << 63;
constexpr std::size_t kHeader = sizeof(std::uint64_t);

std::uint64_t HeaderOf(const char* block) {
    std::uint64_t header;
    std::memcpy(&header, block, sizeof header);
    return header;
}

// The word of a heap block: its address, which must leave the top 16 bits clear.
std::uint64_t BlockWord(char* block) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block));
    if ((address >> 48) != 0) {
        delete[] block;
        throw std::bad_alloc();
    }
    return address;
}

// A heap block for an owned text of size bytes, its header written; the bytes follow it.
char* NewOwnedBlock(std::size_t size) {
    char* block = new char[kHeader + size];
    const std::uint64_t header = size | kOwnedBit;
    std::memcpy(block, &header, sizeof header);
    return block;
}

}  // namespace

TListText TListText::Borrow(const char* data, std::size_t size) {
    TListText text;
    if (size == 0) return text;
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    if (size <= kInlineMax && (static_cast<std::uint64_t>(address) & ~kAddressMask) == 0) {
        text.FWord = (static_cast<std::uint64_t>(size) << kLengthShift) | address;
        return text;
    }
    char* block = new char[kHeader + sizeof data];
    const std::uint64_t header = size;
    std::memcpy(block, &header, sizeof header);
    std::memcpy(block + kHeader, &data, sizeof data);
    text.FWord = BlockWord(block);
    return text;
}

TListText TListText::Own(std::string_view value) {
    TListText text;
    if (value.empty()) return text;
    char* block = NewOwnedBlock(value.size());
    std::memcpy(block + kHeader, value.data(), value.size());
    text.FWord = BlockWord(block);
    return text;
}

TListText TListText::OwnJoined(std::string_view name, std::string_view value) {
    TListText text;
    const std::size_t size = name.size() + 1 + value.size();
    char* block = NewOwnedBlock(size);
    char* bytes = block + kHeader;
    if (!name.empty()) std::memcpy(bytes, name.data(), name.size());
    bytes[name.size()] = '=';
    if (!value.empty()) std::memcpy(bytes + name.size() + 1, value.data(), value.size());
    text.FWord = BlockWord(block);
    return text;
}

std::string_view TListText::BlockView() const {
    const char* const block = reinterpret_cast<const char*>(FWord);
    const std::uint64_t header = HeaderOf(block);
    const auto size = static_cast<std::size_t>(header & ~kOwnedBit);
    if (header & kOwnedBit) return {block + kHeader, size};
    const char* data;
    std::memcpy(&data, block + kHeader, sizeof data);
    return {data, size};
}

bool TListText::Owned() const {
    if (FWord == 0 || (FWord >> kLengthShift) != 0) return false;
    return (HeaderOf(reinterpret_cast<const char*>(FWord)) & kOwnedBit) != 0;
}

void TListText::Release() {
    if (FWord != 0 && (FWord >> kLengthShift) == 0) delete[] reinterpret_cast<char*>(FWord);
}

TListText TListText::Clone() const {
    if (Owned()) return Own(View());
    const std::string_view view = View();
    return Borrow(view.data(), view.size());
}

// ---- The hash indexes ----------------------------------------------------------------------

// Keys hash with this process's own seed.
static std::uint64_t KeyHash(std::string_view key) {
    return FoldedHash(key, ProcessHashSeed());
}

// An open-addressing table from a folded key to the index of its first (plain lists) or last
// (document lists) entry. Slots hold a hash tag and the entry index; keys are read from the list.
class TStringListIndex {
public:
    enum class TKind { Text, Key };

    struct TSlot {
        std::uint32_t Tag = 0;
        std::uint32_t Entry = 0;  // the entry's index + 1; 0 while the slot is free
        bool Free() const { return Entry == 0; }
        int Index() const { return static_cast<int>(Entry) - 1; }
        void Set(std::uint32_t tag, int index) {
            Tag = tag;
            Entry = static_cast<std::uint32_t>(index) + 1;
        }
    };

    // Zero-filled slots; a large table is mapped on its own (huge pages where offered), so it
    // needs neither a fill pass nor one page fault per 4 KiB.
    class TSlotArray {
    public:
        void Reset(std::size_t count) {
            FBlock = AllocateBlock(count * sizeof(TSlot), TBlockFill::Zeroed);
            FData = reinterpret_cast<TSlot*>(FBlock.get());
            FSize = count;
        }
        void Swap(TSlotArray& other) noexcept {
            std::swap(FBlock, other.FBlock);
            std::swap(FData, other.FData);
            std::swap(FSize, other.FSize);
        }
        std::size_t size() const { return FSize; }
        TSlot& operator[](std::size_t i) { return FData[i]; }
        const TSlot& operator[](std::size_t i) const { return FData[i]; }

    private:
        TMemoryBlock FBlock;
        TSlot* FData = nullptr;
        std::size_t FSize = 0;
    };

    struct TTable {
        TSlotArray Slots;
        std::size_t Used = 0;
        bool Built = false;
    };

    TTable Text;
    TTable Key;

    // At most 7 slots in 10 are used: probes stay short, and the table of a document's 286,000
    // section names takes 4 MB where at most 5 in 10 took 8 MB.
    static constexpr std::size_t kMaxLoadTenths = 7;

    static bool KeyOf(const TStringList& list, TKind kind, int index, std::string_view& key) {
        const std::string_view entry = list.FItems[static_cast<std::size_t>(index)].View();
        if (kind == TKind::Text) {
            key = entry;
            return true;
        }
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos) return false;
        key = entry.substr(0, eq);
        return true;
    }

    // Indexes every entry. Hashes are computed for a batch of entries and their slots fetched
    // ahead, so that a large list does not wait for one cache miss per entry.
    static void Build(const TStringList& list, TTable& table, TKind kind) {
        table.Used = 0;
        std::size_t capacity = 16;
        while (capacity * kMaxLoadTenths < list.FItems.size() * 10)
            capacity *= 2;
        table.Slots.Reset(capacity);
        const std::size_t mask = capacity - 1;
        constexpr int kBatch = 16;
        std::string_view keys[kBatch];
        std::uint64_t hashes[kBatch];
        int indexes[kBatch];
        for (int start = 0; start < list.Count(); start += kBatch) {
            const int end = std::min(list.Count(), start + kBatch);
            int found = 0;
            for (int i = start; i < end; ++i) {
                if (!KeyOf(list, kind, i, keys[found])) continue;
                hashes[found] = KeyHash(keys[found]);
                indexes[found] = i;
                __builtin_prefetch(&table.Slots[static_cast<std::size_t>(hashes[found]) & mask]);
                ++found;
            }
            for (int k = 0; k < found; ++k) {
                Insert(list, table, kind, hashes[k], keys[k], indexes[k]);
            }
        }
        table.Built = true;
    }

    // Records entry index (the newest entry when appending).
    static void Note(const TStringList& list, TTable& table, TKind kind, int index) {
        std::string_view key;
        if (!KeyOf(list, kind, index, key)) return;
        if ((table.Used + 1) * 10 > table.Slots.size() * kMaxLoadTenths) Grow(list, table, kind);
        Insert(list, table, kind, KeyHash(key), key, index);
    }

    static void Insert(const TStringList& list, TTable& table, TKind kind, std::uint64_t hash,
                       std::string_view key, int index) {
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = table.Slots.size() - 1;
        for (std::size_t pos = static_cast<std::size_t>(hash) & mask;; pos = (pos + 1) & mask) {
            TSlot& slot = table.Slots[pos];
            if (slot.Free()) {
                slot.Set(tag, index);
                ++table.Used;
                return;
            }
            std::string_view other;
            if (slot.Tag == tag && KeyOf(list, kind, slot.Index(), other) && SameText(other, key)) {
                if (list.FLastMatch ? index > slot.Index() : index < slot.Index()) {
                    slot.Set(tag, index);
                }
                return;
            }
        }
    }

    static int Find(const TStringList& list, const TTable& table, TKind kind,
                    std::string_view key) {
        const std::uint64_t hash = KeyHash(key);
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = table.Slots.size() - 1;
        for (std::size_t pos = static_cast<std::size_t>(hash) & mask;; pos = (pos + 1) & mask) {
            const TSlot& slot = table.Slots[pos];
            if (slot.Free()) return -1;
            std::string_view other;
            if (slot.Tag == tag && KeyOf(list, kind, slot.Index(), other) && SameText(other, key)) {
                return slot.Index();
            }
        }
    }

private:
    static void Grow(const TStringList& list, TTable& table, TKind kind) {
        TSlotArray old;
        old.Swap(table.Slots);
        table.Slots.Reset(old.size() * 2);
        table.Used = 0;
        const std::size_t mask = table.Slots.size() - 1;
        for (std::size_t i = 0; i < old.size(); ++i) {
            const TSlot& slot = old[i];
            if (slot.Free()) continue;
            std::string_view key;
            KeyOf(list, kind, slot.Index(), key);
            std::size_t pos = static_cast<std::size_t>(KeyHash(key)) & mask;
            while (!table.Slots[pos].Free())
                pos = (pos + 1) & mask;
            table.Slots[pos] = slot;
            ++table.Used;
        }
    }
};

using TKind = TStringListIndex::TKind;

// ---- TStringList ---------------------------------------------------------------------------

TStringList::TStringList() = default;
TStringList::TStringList(bool lastMatch) : FLastMatch(lastMatch) {}
TStringList::~TStringList() = default;

TStringList::TStringList(const TStringList& other) {
    Assign(other);
}

TStringList& TStringList::operator=(const TStringList& other) {
    if (this != &other) Assign(other);
    return *this;
}

TStringList::TStringList(TStringList&& other) noexcept
    : FItems(std::move(other.FItems)), FBuffers(std::move(other.FBuffers)) {
    other.FIndex.reset();
}

TStringList& TStringList::operator=(TStringList&& other) noexcept {
    if (this != &other) {
        FItems = std::move(other.FItems);
        FBuffers = std::move(other.FBuffers);
        FIndex.reset();
        other.FIndex.reset();
    }
    return *this;
}

void TStringList::CheckIndex(long long index, bool allowEnd) const {
    const long long count = static_cast<long long>(FItems.size());
    if (index < 0 || index > count || (index == count && !allowEnd)) throw EStringListError(index);
}

std::string_view TStringList::operator[](int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].View();
}

void TStringList::Changed() {
    if (FIndex) {
        FIndex->Text.Built = false;
        FIndex->Key.Built = false;
    }
}

void TStringList::AdoptBuffer(const TSharedText& buffer) {
    if (!buffer) return;
    if (!FBuffers) FBuffers = std::make_unique<std::vector<TSharedText>>();
    if (std::find(FBuffers->begin(), FBuffers->end(), buffer) == FBuffers->end()) {
        FBuffers->push_back(buffer);
    }
}

// Keeps built indexes up to date with the entry just appended.
void TStringList::Appended() {
    if (!FIndex) return;
    const int index = Count() - 1;
    if (FIndex->Text.Built) TStringListIndex::Note(*this, FIndex->Text, TKind::Text, index);
    if (FIndex->Key.Built) TStringListIndex::Note(*this, FIndex->Key, TKind::Key, index);
}

void TStringList::AddBorrowed(const char* data, std::size_t size) {
    FItems.push_back(TListText::Borrow(data, size));
    Appended();
}

void TStringList::Add(std::string_view text) {
    FItems.push_back(TListText::Own(text));
    Appended();
}

void TStringList::Insert(int index, std::string_view text) {
    CheckIndex(index, true);
    if (index == Count()) {
        Add(text);
        return;
    }
    FItems.insert(FItems.begin() + index, TListText::Own(text));
    Changed();
}

void TStringList::Put(int index, std::string_view text) {
    CheckIndex(index);
    Replacing(index, text);
    FItems[static_cast<std::size_t>(index)] = TListText::Own(text);
}

void TStringList::Replacing(int index, std::string_view text) {
    if (!FIndex) return;
    // The indexes stay valid when the entry keeps its folded text (Text) or name (Key).
    const std::string_view old = FItems[static_cast<std::size_t>(index)].View();
    if (FIndex->Text.Built && !SameText(old, text)) FIndex->Text.Built = false;
    if (FIndex->Key.Built) {
        const bool oldHasName = HasNameValueSeparator(old);
        if (oldHasName != HasNameValueSeparator(text) ||
            (oldHasName && !SameText(NameOfLine(old), NameOfLine(text)))) {
            FIndex->Key.Built = false;
        }
    }
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    auto first = FItems.begin();
    if (curIndex < newIndex) {
        std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    } else {
        std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
    }
    Changed();
}

void TStringList::Clear() {
    FItems.clear();
    FBuffers.reset();
    FIndex.reset();
}

void TStringList::Reserve(int count) {
    if (count > 0) FItems.reserve(static_cast<std::size_t>(count));
}

void TStringList::Assign(const TStringList& source) {
    if (this == &source) return;
    std::vector<TListText> items;
    items.reserve(source.FItems.size());
    for (const TListText& item : source.FItems)
        items.push_back(item.Clone());
    FItems = std::move(items);
    FBuffers =
        source.FBuffers ? std::make_unique<std::vector<TSharedText>>(*source.FBuffers) : nullptr;
    FIndex.reset();
}

void TStringList::AddFrom(const TStringList& source, int index) {
    source.CheckIndex(index);
    const TListText& item = source.FItems[static_cast<std::size_t>(index)];
    if (item.Owned()) {
        Add(item.View());
        return;
    }
    if (source.FBuffers) {
        for (const TSharedText& buffer : *source.FBuffers)
            AdoptBuffer(buffer);
    }
    AddBorrowed(item.View().data(), item.View().size());
}

std::string_view TStringList::NameOf(int index) const {
    return NameOfLine((*this)[index]);
}

std::string_view TStringList::ValueOf(std::string_view name) const {
    const int index = IndexOfKey(name);
    return index < 0 ? std::string_view()
                     : ValueOfLine(FItems[static_cast<std::size_t>(index)].View());
}

int TStringList::IndexOfKey(std::string_view name) const {
    if (FItems.empty()) return -1;
    if (!FIndex) FIndex = std::make_unique<TStringListIndex>();
    if (!FIndex->Key.Built) TStringListIndex::Build(*this, FIndex->Key, TKind::Key);
    return TStringListIndex::Find(*this, FIndex->Key, TKind::Key, name);
}

int TStringList::IndexOfText(std::string_view text) const {
    if (FItems.empty()) return -1;
    if (!FIndex) FIndex = std::make_unique<TStringListIndex>();
    if (!FIndex->Text.Built) TStringListIndex::Build(*this, FIndex->Text, TKind::Text);
    return TStringListIndex::Find(*this, FIndex->Text, TKind::Text, text);
}

std::string TStringList::Text() const {
    std::size_t size = 0;
    for (const TListText& item : FItems)
        size += item.View().size() + 2;
    std::string text;
    text.reserve(size);
    for (const TListText& item : FItems) {
        text.append(item.View());
        text.append("\r\n");
    }
    return text;
}

std::size_t TStringList::MemoryBytes() const {
    std::size_t bytes = FItems.capacity() * sizeof(TListText);
    for (const TListText& item : FItems) {
        if (item.Owned()) bytes += item.View().size();
    }
    return bytes;
}
