/*
 * Keeps an ordered list of text lines, many of them only pointing into buffers read elsewhere, and
 * finds lines by whole text or by the name before '='. A TListText is one word: zero for an empty
 * text, a length and address packed together for a short borrowed one, or the address of a heap
 * block for the rest. The list shares ownership of the buffers its borrowed entries lie in, so a
 * buffer must be adopted for as long as such entries stay. Lookups build a hash index on first
 * use. Appending updates a built index, while changes that shift positions mark it stale, to be
 * filled again by the next lookup.
 */
#include "ini/StringList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "ini/KeyTable.h"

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
    // A block's word must have a zero length field, because that is how Owned and Release tell it
    // from a packed borrowed text. An address using the top 16 bits would be misread, so the block
    // is freed here and the callers have nothing to clean up.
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

// The bytes are not copied, so they must outlive the result. A text that is too long, or whose
// address does not fit the mask, gets a small heap block holding its length and the pointer.
TListText TListText::Borrow(const char* data, std::size_t size) {
    TListText text;
    if (size == 0) return text;
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    if (size <= kInlineMax && (static_cast<std::uint64_t>(address) & ~kAddressMask) == 0) {
        text.FWord = (static_cast<std::uint64_t>(size) << kLengthShift) | address;
        return text;
    }
    char* block = new char[kHeader + sizeof data];
    // Without kOwnedBit, BlockView reads what follows the header as a pointer instead of as text.
    const std::uint64_t header = size;
    std::memcpy(block, &header, sizeof header);
    std::memcpy(block + kHeader, &data, sizeof data);
    text.FWord = BlockWord(block);
    return text;
}

// Even a one-byte text gets a heap block, since the packed form has no way to say that the bytes
// are owned. The copy is made before returning, so value may point into the entry that the result
// will replace.
TListText TListText::Own(std::string_view value) {
    TListText text;
    if (value.empty()) return text;
    char* block = NewOwnedBlock(value.size());
    std::memcpy(block + kHeader, value.data(), value.size());
    text.FWord = BlockWord(block);
    return text;
}

// Builds name=value in a single allocation: "a" and "bc" give 4 bytes, "a=bc". The '=' is written
// even when both parts are empty, so the result is never the zero word.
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

// Valid only when FWord is a block address; the zero word and packed words must be handled before
// coming here.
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
    // Both tests must come before the header is read: a zero or packed word is not the address of
    // a block.
    if (FWord == 0 || (FWord >> kLengthShift) != 0) return false;
    return (HeaderOf(reinterpret_cast<const char*>(FWord)) & kOwnedBit) != 0;
}

void TListText::Release() {
    // Frees the block only. For a borrowed text that is the header and pointer, never the bytes
    // pointed to. FWord keeps its old value, so the caller must overwrite it or drop the object.
    if (FWord != 0 && (FWord >> kLengthShift) == 0) delete[] reinterpret_cast<char*>(FWord);
}

TListText TListText::Clone() const {
    // A long borrowed text gets a new block of its own here, because two words sharing one block
    // would both delete it.
    if (Owned()) return Own(View());
    const std::string_view view = View();
    return Borrow(view.data(), view.size());
}

// ---- The hash indexes ----------------------------------------------------------------------

// Two key tables over a list's entries (numbered by their index): one by the whole text, one by
// the name; each finds the first (plain lists) or last (document lists) matching entry, and is
// built at its first lookup. A document's section of a million lines takes 4 bytes a slot.
class TStringListIndex {
public:
    enum class TKind { Text, Key };

    struct TTable {
        // While false, the slots may hold numbers of entries that have moved or gone, so the table
        // must be built again before Find uses it.
        TKeyTable Keys;
        bool Built = false;
    };

    TTable Text;
    TTable Key;

    // The table stores entry numbers, and this reads the key back from the list when keys are
    // compared. The list is passed in for each call, so the index holds no pointer to it.
    struct TKeyReader {
        const TStringList& List;
        TKind Kind;
        bool operator()(std::uint32_t index, std::string_view& key) const {
            return KeyOf(List, Kind, index, key);
        }
    };
    // Of two entries with the same key, the one lookups find stays.
    struct TKeeper {
        bool Last;
        explicit TKeeper(const TStringList& list) : Last(list.FLastMatch) {}
        bool operator()(std::uint32_t old, std::uint32_t entry) const {
            return Last ? entry > old : entry < old;
        }
    };

    // For Key, the key is what precedes the first '=': "a=b=c" gives "a" and "=x" gives an empty
    // key. An entry without '=' returns false and stays out of the name table.
    static bool KeyOf(const TStringList& list, TKind kind, std::uint32_t index,
                      std::string_view& key) {
        const std::string_view entry = list.FItems[index].View();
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
        // Room for entries appended later: an eighth more before the table grows, and numbers
        // for a quarter more before its slots are filled again.
        const std::size_t count = list.FItems.size();
        // For 1000 entries this asks for room for 1141 keys and for numbers up to 1314.
        table.Keys.Reset(count + count / 8 + 16, count + count / 4 + 64);
        const TKeyReader keyOf{list, kind};
        const TKeeper keep(list);
        constexpr int kBatch = 16;
        std::string_view keys[kBatch];
        std::uint64_t hashes[kBatch];
        std::uint32_t indexes[kBatch];
        for (std::uint32_t start = 0; start < count; start += kBatch) {
            const auto end =
                static_cast<std::uint32_t>(std::min<std::size_t>(count, start + kBatch));
            int found = 0;
            // The texts of the next batch are fetched ahead too: in a document they lie far
            // apart in the text read (a section's name in its header line).
            for (std::size_t i = end; i < std::min<std::size_t>(count, end + kBatch); ++i)
                __builtin_prefetch(list.FItems[i].View().data());
            for (std::uint32_t i = start; i < end; ++i) {
                // Skipped entries leave no gap: found does not advance, so the next key overwrites
                // the slot and the three arrays stay in step.
                if (!KeyOf(list, kind, i, keys[found])) continue;
                hashes[found] = TKeyTable::Hash(keys[found]);
                indexes[found] = i;
                table.Keys.Prefetch(hashes[found]);
                ++found;
            }
            for (int k = 0; k < found; ++k)
                table.Keys.Insert(hashes[k], keys[k], indexes[k], keyOf, keep);
        }
        table.Built = true;
    }

    // Records entry index (the newest entry when appending).
    static void Note(const TStringList& list, TTable& table, TKind kind, int index) {
        std::string_view key;
        const auto entry = static_cast<std::uint32_t>(index);
        if (!KeyOf(list, kind, entry, key)) return;
        // The keeper settles duplicates: an appended entry takes the place of an equal older one
        // in a last-match list and is passed over in a first-match list.
        table.Keys.Insert(TKeyTable::Hash(key), key, entry, TKeyReader{list, kind}, TKeeper(list));
    }

    static int Find(const TStringList& list, const TTable& table, TKind kind,
                    std::string_view key) {
        const std::size_t slot = table.Keys.Find(TKeyTable::Hash(key), key, TKeyReader{list, kind});
        return slot == TKeyTable::kNone ? -1 : static_cast<int>(table.Keys.EntryAt(slot));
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
    // The entries this index numbered have left the other list, so a lookup there must not use it.
    // The new list starts without an index and builds one when asked.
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

// With 3 entries, index 3 passes only when allowEnd is set, which Insert uses to append.
void TStringList::CheckIndex(long long index, bool allowEnd) const {
    const long long count = static_cast<long long>(FItems.size());
    if (index < 0 || index > count || (index == count && !allowEnd)) throw EStringListError(index);
}

std::string_view TStringList::operator[](int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].View();
}

// Needed after any change that shifts entry numbers. The tables are only marked, and Build resets
// them at the next lookup.
void TStringList::Changed() {
    if (FIndex) {
        FIndex->Text.Built = false;
        FIndex->Key.Built = false;
    }
}

// Holding the shared pointer keeps the bytes of borrowed entries alive. Each buffer is kept once,
// however many entries lie in it.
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

// The caller must see to it that the bytes stay alive, normally by adopting their buffer.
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
    // Appending shifts no entry, so going through Add keeps built indexes usable.
    if (index == Count()) {
        Add(text);
        return;
    }
    FItems.insert(FItems.begin() + index, TListText::Own(text));
    Changed();
}

void TStringList::Put(int index, std::string_view text) {
    CheckIndex(index);
    // Must run before the assignment, as it compares the new text with the one still stored.
    Replacing(index, text);
    FItems[static_cast<std::size_t>(index)] = TListText::Own(text);
}

void TStringList::Replacing(int index, std::string_view text) {
    if (!FIndex) return;
    // The indexes stay valid when the entry keeps its folded text (Text) or name (Key).
    const std::string_view old = FItems[static_cast<std::size_t>(index)].View();
    // Changing "Key=1" to "Key=2" makes the text table stale but leaves the name table in use: the
    // entry number is the same and the reader sees the new bytes.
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
    // newIndex is the entry's final position. In a, b, c, d, Move(0, 2) gives b, c, a, d and
    // Move(3, 1) gives a, d, b, c.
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
    // The clones are gathered aside, so if one fails to allocate, this list still has its old
    // entries.
    std::vector<TListText> items;
    items.reserve(source.FItems.size());
    for (const TListText& item : source.FItems)
        items.push_back(item.Clone());
    FItems = std::move(items);
    // The copied borrowed entries point into the same buffers as the source's, so this list must
    // share ownership of them too.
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
    // An entry does not record which buffer it lies in, so all of the source's buffers are
    // adopted. They then live at least as long as this list holds them, even if the source is
    // cleared.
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
    // An empty view means either that the name is missing or that its value is empty; IndexOfKey
    // tells the two apart.
    return index < 0 ? std::string_view()
                     : ValueOfLine(FItems[static_cast<std::size_t>(index)].View());
}

// Although const, this may create and fill FIndex, so simultaneous lookups on one list are not
// plain reads. The first lookup after a change that made the table stale pays for indexing the
// whole list.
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
    // Two more bytes for each line end. The last line gets one as well, so "a" and "b" give 6
    // bytes, and an empty list gives an empty text.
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

// A partial figure: the entry array at its capacity plus the bytes of owned texts. Block headers,
// the blocks of long borrowed texts, the adopted buffers and the indexes are not counted.
std::size_t TStringList::MemoryBytes() const {
    std::size_t bytes = FItems.capacity() * sizeof(TListText);
    for (const TListText& item : FItems) {
        if (item.Owned()) bytes += item.View().size();
    }
    return bytes;
}
