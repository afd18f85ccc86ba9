#include "ini/StringList.h"

#include <algorithm>
#include <cstring>

#include "ini/Errors.h"
#include "ini/TextRules.h"

// ---- TListText -----------------------------------------------------------------------------

TListText TListText::Borrow(const char* data, std::size_t size) {
    TListText text;
    text.FData = size ? data : nullptr;
    text.FSize = size;
    return text;
}

TListText TListText::Own(std::string_view value) {
    TListText text;
    if (!value.empty()) {
        char* block = new char[value.size()];
        std::memcpy(block, value.data(), value.size());
        text.FData = block;
        text.FSize = value.size() | kOwnedBit;
    }
    return text;
}

TListText::~TListText() {
    if (Owned()) delete[] FData;
}

TListText::TListText(TListText&& other) noexcept : FData(other.FData), FSize(other.FSize) {
    other.FData = nullptr;
    other.FSize = 0;
}

TListText& TListText::operator=(TListText&& other) noexcept {
    if (this != &other) {
        if (Owned()) delete[] FData;
        FData = other.FData;
        FSize = other.FSize;
        other.FData = nullptr;
        other.FSize = 0;
    }
    return *this;
}

TListText TListText::Clone() const {
    return Owned() ? Own(View()) : Borrow(FData, View().size());
}

// ---- The hash indexes ----------------------------------------------------------------------

// An open-addressing table from a folded key to the index of its first (plain lists) or last
// (document lists) entry. Slots hold a hash tag and the entry index; keys are read from the list.
class TStringListIndex {
public:
    enum class TKind { Text, Key };

    struct TTable {
        struct TSlot {
            std::uint32_t Tag = 0;
            std::int32_t Index = -1;
        };
        std::vector<TSlot> Slots;
        std::size_t Used = 0;
        bool Built = false;
    };

    TTable Text;
    TTable Key;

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

    static void Build(const TStringList& list, TTable& table, TKind kind) {
        table.Slots.clear();
        table.Used = 0;
        std::size_t capacity = 16;
        while (capacity < list.FItems.size() * 2)
            capacity *= 2;
        table.Slots.assign(capacity, {});
        for (int i = 0; i < list.Count(); ++i)
            Note(list, table, kind, i);
        table.Built = true;
    }

    // Records entry index (the newest entry when appending).
    static void Note(const TStringList& list, TTable& table, TKind kind, int index) {
        std::string_view key;
        if (!KeyOf(list, kind, index, key)) return;
        if ((table.Used + 1) * 2 > table.Slots.size()) Grow(list, table, kind);
        const std::uint64_t hash = FoldedHash(key);
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = table.Slots.size() - 1;
        for (std::size_t pos = static_cast<std::size_t>(hash) & mask;; pos = (pos + 1) & mask) {
            TTable::TSlot& slot = table.Slots[pos];
            if (slot.Index < 0) {
                slot.Tag = tag;
                slot.Index = index;
                ++table.Used;
                return;
            }
            std::string_view other;
            if (slot.Tag == tag && KeyOf(list, kind, slot.Index, other) && SameText(other, key)) {
                if (list.FLastMatch ? index > slot.Index : index < slot.Index) slot.Index = index;
                return;
            }
        }
    }

    static int Find(const TStringList& list, const TTable& table, TKind kind,
                    std::string_view key) {
        const std::uint64_t hash = FoldedHash(key);
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = table.Slots.size() - 1;
        for (std::size_t pos = static_cast<std::size_t>(hash) & mask;; pos = (pos + 1) & mask) {
            const TTable::TSlot& slot = table.Slots[pos];
            if (slot.Index < 0) return -1;
            std::string_view other;
            if (slot.Tag == tag && KeyOf(list, kind, slot.Index, other) && SameText(other, key)) {
                return slot.Index;
            }
        }
    }

private:
    static void Grow(const TStringList& list, TTable& table, TKind kind) {
        std::vector<TTable::TSlot> old;
        old.swap(table.Slots);
        table.Slots.assign(old.size() * 2, {});
        table.Used = 0;
        const std::size_t mask = table.Slots.size() - 1;
        for (const TTable::TSlot& slot : old) {
            if (slot.Index < 0) continue;
            std::string_view key;
            KeyOf(list, kind, slot.Index, key);
            std::size_t pos = static_cast<std::size_t>(FoldedHash(key)) & mask;
            while (table.Slots[pos].Index >= 0)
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
    if (buffer && std::find(FBuffers.begin(), FBuffers.end(), buffer) == FBuffers.end()) {
        FBuffers.push_back(buffer);
    }
}

void TStringList::AddBorrowed(const char* data, std::size_t size) {
    FItems.push_back(TListText::Borrow(data, size));
    if (FIndex) {
        const int index = Count() - 1;
        if (FIndex->Text.Built) TStringListIndex::Note(*this, FIndex->Text, TKind::Text, index);
        if (FIndex->Key.Built) TStringListIndex::Note(*this, FIndex->Key, TKind::Key, index);
    }
}

void TStringList::Add(std::string_view text) {
    FItems.push_back(TListText::Own(text));
    if (FIndex) {
        const int index = Count() - 1;
        if (FIndex->Text.Built) TStringListIndex::Note(*this, FIndex->Text, TKind::Text, index);
        if (FIndex->Key.Built) TStringListIndex::Note(*this, FIndex->Key, TKind::Key, index);
    }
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
    TListText& item = FItems[static_cast<std::size_t>(index)];
    if (FIndex) {
        // The indexes stay valid when the entry keeps its folded text (Text) or name (Key).
        const std::string_view old = item.View();
        if (FIndex->Text.Built && !SameText(old, text)) FIndex->Text.Built = false;
        if (FIndex->Key.Built) {
            const bool oldHasName = HasNameValueSeparator(old);
            if (oldHasName != HasNameValueSeparator(text) ||
                (oldHasName && !SameText(NameOfLine(old), NameOfLine(text)))) {
                FIndex->Key.Built = false;
            }
        }
    }
    item = TListText::Own(text);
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
    FBuffers.clear();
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
    FBuffers = source.FBuffers;
    FIndex.reset();
}

void TStringList::AddFrom(const TStringList& source, int index) {
    source.CheckIndex(index);
    const TListText& item = source.FItems[static_cast<std::size_t>(index)];
    if (item.Owned()) {
        Add(item.View());
        return;
    }
    for (const TSharedText& buffer : source.FBuffers)
        AdoptBuffer(buffer);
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
