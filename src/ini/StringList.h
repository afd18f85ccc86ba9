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

// One entry's bytes in one 8-byte word: a slice of a shared read buffer, or a heap block of its
// own. A slice of up to kInlineMax bytes whose address fits in 48 bits (every user-space address
// on the machines we run on) keeps its length in the word's top 16 bits and its address in the
// rest; anything else (an owned text, a longer slice) is a plain pointer to a small block that
// holds the length and the bytes or their address. A document's lines are mostly short slices,
// so most of them cost the word alone.
class TListText {
public:
    TListText() = default;
    static TListText Borrow(const char* data, std::size_t size);
    static TListText Own(std::string_view text);
    // An owned text name + "=" + value, made without a temporary.
    static TListText OwnJoined(std::string_view name, std::string_view value);
    ~TListText() { Release(); }
    TListText(TListText&& other) noexcept : FWord(other.FWord) { other.FWord = 0; }
    TListText& operator=(TListText&& other) noexcept {
        if (this != &other) {
            Release();
            FWord = other.FWord;
            other.FWord = 0;
        }
        return *this;
    }
    TListText(const TListText&) = delete;
    TListText& operator=(const TListText&) = delete;

    // A borrowed text stays borrowed (same buffer); an owned one is copied.
    TListText Clone() const;
    std::string_view View() const {
        if ((FWord >> kLengthShift) != 0) {
            return {reinterpret_cast<const char*>(FWord & kAddressMask),
                    static_cast<std::size_t>(FWord >> kLengthShift)};
        }
        return FWord == 0 ? std::string_view() : BlockView();
    }
    bool Owned() const;

private:
    static constexpr int kLengthShift = 48;
    static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kLengthShift) - 1;
    static constexpr std::size_t kInlineMax = 0xFFFF;

    std::string_view BlockView() const;
    void Release();

    // 0: empty; top 16 bits set: an inline slice; else the address of a heap block.
    std::uint64_t FWord = 0;
};

// A read buffer that borrowed entries point into; lists keep it alive while they need it.
using TSharedText = std::shared_ptr<const TFileBytes>;

class TStringListIndex;

class TStringList {
public:
    TStringList();
    // Not virtual: lists are never deleted through a base pointer, and a document holds one list
    // per section, so every word counts.
    ~TStringList();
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
    // The read buffers that entries borrow from; made when the first one is adopted (a
    // document's own section lists rely on the document's buffers and have none).
    std::unique_ptr<std::vector<TSharedText>> FBuffers;
    mutable std::unique_ptr<TStringListIndex> FIndex;
    bool FLastMatch = false;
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
