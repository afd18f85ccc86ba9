#pragma once
// TStringList: an ordered list of byte texts (insertion order, duplicates allowed) with the
// name/value rule. Plain lists answer lookups with the FIRST match; THashedStringList, the
// document's own list type, with the LAST. Both look up through hash indexes on the ASCII-folded
// texts, built on the first lookup and kept up to date through appends and in-place replaces.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

// One entry's bytes: a slice of a shared read buffer, or a heap block of its own.
class TListText {
public:
    TListText() = default;
    static TListText Borrow(const char* data, std::size_t size);
    static TListText Own(std::string_view text);
    // An owned text name + "=" + value, made without a temporary.
    static TListText OwnJoined(std::string_view name, std::string_view value);
    ~TListText();
    TListText(TListText&& other) noexcept;
    TListText& operator=(TListText&& other) noexcept;
    TListText(const TListText&) = delete;
    TListText& operator=(const TListText&) = delete;

    // A borrowed text stays borrowed (same buffer); an owned one is copied.
    TListText Clone() const;
    std::string_view View() const { return {FData, static_cast<std::size_t>(FSize & kSizeMask)}; }
    bool Owned() const { return (FSize & kOwnedBit) != 0; }

private:
    static constexpr std::uint64_t kOwnedBit = 1ull << 63;
    static constexpr std::uint64_t kSizeMask = kOwnedBit - 1;

    const char* FData = nullptr;
    std::uint64_t FSize = 0;  // the length, with kOwnedBit set when FData is ours to free
};

// A read buffer that borrowed entries point into; lists keep it alive while they need it.
using TSharedText = std::shared_ptr<const TFileBytes>;

class TStringListIndex;

class TStringList {
public:
    TStringList();
    virtual ~TStringList();
    // Copies are plain lists (first-match lookups) whatever the source; assignment keeps the
    // target's kind.
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    TStringList(TStringList&& other) noexcept;
    TStringList& operator=(TStringList&& other) noexcept;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }

    // Entry index; EStringListError "List index out of bounds (%d)" outside 0..Count()-1.
    std::string_view operator[](int index) const;
    std::string Strings(int index) const { return std::string((*this)[index]); }

    void Add(std::string_view text);
    // index may equal Count() (append); else out of bounds.
    void Insert(int index, std::string_view text);
    // Replaces the entry's whole text in place.
    void Put(int index, std::string_view text);
    void Delete(int index);
    // Moves an entry; newIndex counts after its removal.
    void Move(int curIndex, int newIndex);
    void Clear();
    void Reserve(int count);
    // Copies every entry of source (texts shared where they are borrowed).
    void Assign(const TStringList& source);
    // Appends a copy of entry index of source.
    void AddFrom(const TStringList& source, int index);

    // The text before the first "=" of entry index (empty without "=").
    std::string_view NameOf(int index) const;
    // The value of the line that IndexOfKey(name) finds; empty when none.
    std::string_view ValueOf(std::string_view name) const;
    // A line that holds "=" and whose name equals name ignoring ASCII case; -1 when none.
    int IndexOfKey(std::string_view name) const;
    // An entry equal to text ignoring ASCII case; -1 when none.
    int IndexOfText(std::string_view text) const;

    // Entries joined, each followed by CR LF (the document's line ends).
    std::string Text() const;

    // Bytes the list keeps of its own: the entry array and the texts it owns (borrowed texts
    // live in read buffers shared with others; the lookup indexes are not counted).
    std::size_t MemoryBytes() const;

protected:
    explicit TStringList(bool lastMatch);

private:
    friend class TMemIniFile;
    friend class TStringListIndex;

    void CheckIndex(long long index, bool allowEnd = false) const;
    void Changed();
    // Entry index is about to become text: the lookup indexes stay built when it keeps its
    // folded text or name.
    void Replacing(int index, std::string_view text);
    void Appended();
    void AdoptBuffer(const TSharedText& buffer);
    void AddBorrowed(const char* data, std::size_t size);

    std::vector<TListText> FItems;
    std::vector<TSharedText> FBuffers;
    bool FLastMatch = false;
    mutable std::unique_ptr<TStringListIndex> FIndex;
};

// The document's own list: lookups give the LAST matching entry.
class THashedStringList final : public TStringList {
public:
    THashedStringList() : TStringList(true) {}
    THashedStringList(const THashedStringList& other) : TStringList(true) { Assign(other); }
    THashedStringList& operator=(const THashedStringList& other) {
        Assign(other);
        return *this;
    }
    THashedStringList(THashedStringList&& other) noexcept : TStringList(true) {
        TStringList::operator=(std::move(other));
    }
    THashedStringList& operator=(THashedStringList&& other) noexcept {
        TStringList::operator=(std::move(other));
        return *this;
    }
};
