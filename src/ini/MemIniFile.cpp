#include "ini/MemIniFile.h"

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/TextRules.h"
#include "ini/DocumentJournal.h"
#include "platform/FileSystem.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreak = "\r\n";

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

inline bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// The next CR or LF at or after from; end when there is none. Each byte is searched with memchr
// and its position cached until the scan passes it, so the whole text is scanned once per byte.
class TLineBreakFinder {
public:
    TLineBreakFinder(const char* begin, const char* end)
        : FEnd(end), FCr(Find(begin, '\r')), FLf(Find(begin, '\n')) {}

    const char* Next(const char* from) {
        if (FCr < from) FCr = Find(from, '\r');
        if (FLf < from) FLf = Find(from, '\n');
        return std::min(FCr, FLf);
    }

private:
    const char* Find(const char* from, char byte) const {
        const void* hit = std::memchr(from, byte, static_cast<std::size_t>(FEnd - from));
        return hit ? static_cast<const char*>(hit) : FEnd;
    }

    const char* FEnd;
    const char* FCr;
    const char* FLf;
};

// Whether a line whose first byte (after blanks) is first is a comment.
inline bool IsCommentStart(char first, bool hashComments) {
    return first == ';' || (hashComments && first == '#');
}

// Past the line end that starts at lineEnd (CR LF, CR or LF); end stays end.
inline const char* PastBreak(const char* lineEnd, const char* end) {
    if (lineEnd == end) return end;
    return lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
}

// A line that the reader keeps: its bytes without the blanks around them, [First, Last). A line
// with blanks around its first "=" is kept as name + "=" + value: NameEnd and ValueStart mark
// them; they are null for a line kept as it stands.
struct TStoredLine {
    const char* First;
    const char* Last;
    const char* NameEnd = nullptr;
    const char* ValueStart = nullptr;

    bool Joined() const { return NameEnd != nullptr; }
    std::string_view Name() const { return {First, static_cast<std::size_t>(NameEnd - First)}; }
    std::string_view Value() const {
        return {ValueStart, static_cast<std::size_t>(Last - ValueStart)};
    }
    std::string_view Bytes() const { return {First, static_cast<std::size_t>(Last - First)}; }
};

// Calls take(line) for each line of the body of a section that the reader keeps: every line but
// blank ones and comments (";" first, or "#" with hash comments on).
template <typename Take>
void ForEachStoredLine(std::string_view body, bool hashComments, Take&& take) {
    const char* const to = body.data() + body.size();
    TLineBreakFinder breaks(body.data(), to);
    const char* p = body.data();
    while (p < to) {
        const char* const lineEnd = breaks.Next(p);
        TStoredLine line{p, lineEnd};
        p = PastBreak(lineEnd, to);
        while (line.First < line.Last && IsBlank(*line.First))
            ++line.First;
        while (line.Last > line.First && IsBlank(line.Last[-1]))
            --line.Last;
        if (line.First == line.Last || IsCommentStart(*line.First, hashComments)) continue;
        const char* const eq = static_cast<const char*>(
            std::memchr(line.First, '=', static_cast<std::size_t>(line.Last - line.First)));
        if (eq) {
            const char* nameEnd = eq;
            while (nameEnd > line.First && IsBlank(nameEnd[-1]))
                --nameEnd;
            const char* valueStart = eq + 1;
            while (valueStart < line.Last && IsBlank(*valueStart))
                ++valueStart;
            if (nameEnd != eq || valueStart != eq + 1) {
                line.NameEnd = nameEnd;
                line.ValueStart = valueStart;
            }
        }
        take(line);
    }
}

// Calls header(lineStart, name) for each section header line of [p, end), p at a line's start:
// lines whose bytes, without the blanks around them, begin with "[" and end with "]". Only lines
// with a "[" are looked at, so the scan keeps memchr's pace.
template <typename Header>
void ScanHeaders(const char* p, const char* end, Header&& header) {
    const auto nextBracket = [end](const char* from) {
        return static_cast<const char*>(
            std::memchr(from, '[', static_cast<std::size_t>(end - from)));
    };
    TLineBreakFinder breaks(p, end);
    const char* q = nextBracket(p);
    while (q) {
        // Only blanks may stand between the line's start and its "[". Each blank is passed over
        // by one "[" at most (the next "[" stops at this one), so the scan stays linear.
        const char* lineStart = q;
        while (lineStart > p && IsBlank(lineStart[-1]) && !IsBreak(lineStart[-1]))
            --lineStart;
        if (lineStart > p && !IsBreak(lineStart[-1])) {
            q = nextBracket(q + 1);
            continue;
        }
        const char* const lineEnd = breaks.Next(q);
        const char* last = lineEnd;
        while (last > q && IsBlank(last[-1]))
            --last;
        if (last - q >= 2 && last[-1] == ']') {
            header(lineStart,
                   TrimBlanks(std::string_view(q + 1, static_cast<std::size_t>(last - q - 2))));
        }
        // No other "[" of this line starts it.
        q = lineEnd == end ? nullptr : nextBracket(lineEnd);
    }
}

}  // namespace

TMemIniFile::TMemIniFile(std::string path) : TCustomIniFile(std::move(path)) {
    LoadFile();
}

std::unique_ptr<TMemIniFile> TMemIniFile::CreateForPath(std::string path) {
    return std::make_unique<TMemIniFile>(std::move(path));
}

TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&& other) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&& other) noexcept = default;

void TMemIniFile::Clear() {
    ++FGeneration;
    FSectionNames.Clear();
    FSectionLines.clear();
    FOrigins.clear();
    FBuffers.clear();
    FText.reset();
    FJoined.reset();
    FNoRoomToJoin = false;
    FPrologueEnd = 0;
    FTexts.assign(1, TStretchText());
    FPrologueText = 0;
    FEncoding = TFileEncoding::Plain;
    FLineEnd = "\r\n";
}

void TMemIniFile::LoadFile() {
    TFileBytes bytes;
    errno = 0;  // ReadWholeFile leaves the reason of a failure in errno
    switch (ReadWholeFile(FPath, bytes)) {
        case TReadResult::Missing:
            Clear();
            return;
        case TReadResult::CannotOpen:
            throw EFOpenError(FPath, errno);
        case TReadResult::Ok:
            break;
    }
    Load(std::make_shared<TFileBytes>(std::move(bytes)));
}

void TMemIniFile::LoadFromText(std::string_view text) {
    auto buffer = std::make_shared<TFileBytes>();
    buffer->Data = TFileBytes::Allocate(text.size() + 1);
    if (!text.empty()) std::memcpy(buffer->Data.get(), text.data(), text.size());
    buffer->Size = text.size();
    Load(std::move(buffer));
}

// A UTF-16 text is read as its UTF-8 form; everything else as the bytes it is.
void TMemIniFile::Load(TSharedText buffer) {
    TFileEncoding encoding = TFileEncoding::Plain;
    auto converted = std::make_shared<TFileBytes>();
    if (DecodeUtf16File(std::string_view(buffer->Data.get(), buffer->Size), encoding, *converted)) {
        buffer = std::move(converted);
    }
    Clear();
    FEncoding = encoding;
    Parse(std::move(buffer), 0);
}

// Finds the section headers of the text: lines whose bytes, without the blanks around them,
// begin with "[" and end with "]". Only lines with a "[" are looked at, so the scan keeps
// memchr's pace; the lines of a section are read when the section is first used (Lines), or
// written and handed out straight from the text. The buffer stays as read: keep-layout saving
// writes from it, and lines borrow from it.
void TMemIniFile::Parse(TSharedText buffer, std::size_t start) {
    const char* const data = buffer->Data.get();
    const char* const end = data + buffer->Size;
    const char* p = data + start;
    if (FEncoding == TFileEncoding::Plain &&
        static_cast<std::size_t>(end - p) >= kByteOrderMark.size() &&
        std::memcmp(p, kByteOrderMark.data(), kByteOrderMark.size()) == 0) {
        FEncoding = TFileEncoding::Utf8Bom;
        p += kByteOrderMark.size();
    }
    FText = buffer;
    FTexts[0].Bytes = buffer;
    FLineEnd = FirstLineEnd(std::string_view(p, static_cast<std::size_t>(end - p)));
    FPrologueEnd = buffer->Size;
    FBuffers.push_back(buffer);
    FSectionNames.AdoptBuffer(buffer);
    const auto nextBracket = [end](const char* from) {
        return static_cast<const char*>(
            std::memchr(from, '[', static_cast<std::size_t>(end - from)));
    };
    {
        // The section arrays are made once at their size where it can be told cheaply: every
        // header holds a "[", and sections that average fewer than 64 bytes are left to grow.
        // A few more places are kept for the sections an edit adds (one growth would move every
        // section while the old and new arrays both take memory). Only what is used takes
        // memory; where even the room cannot be had, the arrays grow as they go.
        std::size_t brackets = 0;
        for (const char* q = nextBracket(p); q; q = nextBracket(q + 1))
            ++brackets;
        const std::size_t sections =
            std::min(brackets, static_cast<std::size_t>(end - p) / 64) + 16;
        try {
            FSectionNames.Reserve(static_cast<int>(sections));
            FSectionLines.reserve(sections);
            FOrigins.reserve(sections);
        } catch (const std::bad_alloc&) {
        }
    }
    ScanHeaders(p, end, [&](const char* lineStart, std::string_view name) {
        const auto offset = static_cast<std::uint64_t>(lineStart - data);
        if (FOrigins.empty()) {
            FPrologueEnd = offset;
        } else {
            FOrigins.back().End = offset;
        }
        TSectionOrigin& origin = FOrigins.emplace_back();
        origin.Start = offset;
        origin.End = buffer->Size;
        FSectionNames.AddBorrowed(name.data(), name.size());
        FSectionLines.emplace_back();
    });
}

std::uint64_t TMemIniFile::DroppedLineCount() const {
    if (!FText) return 0;
    const char* const text = FText->Data.get();
    const char* const end = text + FText->Size;
    const char* p = text;
    if (FEncoding == TFileEncoding::Utf8Bom) p += kByteOrderMark.size();
    const char* const prologueEnd = text + std::min<std::uint64_t>(FPrologueEnd, FText->Size);
    TLineBreakFinder breaks(p, end);
    std::uint64_t dropped = 0;
    while (p < end) {
        const char* const lineEnd = breaks.Next(p);
        const char* first = p;
        while (first < lineEnd && IsBlank(*first))
            ++first;
        if (p < prologueEnd || first == lineEnd || IsCommentStart(*first, FHashComments)) {
            ++dropped;
        }
        p = PastBreak(lineEnd, end);
    }
    return dropped;
}

std::string_view TMemIniFile::Body(std::size_t section) const {
    const TSectionOrigin& origin = FOrigins[section];
    const char* const from = HeaderOf(origin).End;
    const char* const end = FTexts[origin.Text].Bytes->Data.get() + origin.End;
    return {from, static_cast<std::size_t>(end - from)};
}

TListText TMemIniFile::Join(std::string_view name, std::string_view value) const {
    const std::size_t size = name.size() + 1 + value.size();
    if (!FText) return TListText::OwnJoined(name, value);
    if (!FJoined && !FNoRoomToJoin) {
        try {
            auto block = std::make_shared<TFileBytes>();
            block->Data = TFileBytes::Allocate(FText->Size);
            FBuffers.push_back(block);
            FJoined = std::move(block);
        } catch (const std::bad_alloc&) {
            // Where even the room cannot be had, each such line gets a text of its own.
            FNoRoomToJoin = true;
        }
    }
    if (!FJoined || FJoined->Size + size > FText->Size) return TListText::OwnJoined(name, value);
    char* const out = FJoined->Data.get() + FJoined->Size;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '=';
    if (!value.empty()) std::memcpy(out + name.size() + 1, value.data(), value.size());
    FJoined->Size += size;
    return TListText::Borrow(out, size);
}

// Reads a section's lines in from the text at its first use: lines are borrowed from the text,
// and only a line with blanks around its "=" gets a text of its own, name + "=" + value. The
// lines are gathered first so that the section's list is allocated once at its exact size.
THashedStringList& TMemIniFile::Lines(int index) const {
    FSectionNames.CheckIndex(index);
    std::unique_ptr<THashedStringList>& lines = FSectionLines[static_cast<std::size_t>(index)];
    if (lines) return *lines;
    std::vector<TListText> pending;
    ForEachStoredLine(
        Body(static_cast<std::size_t>(index)), FHashComments, [&](const TStoredLine& line) {
            pending.push_back(line.Joined() ? Join(line.Name(), line.Value())
                                            : TListText::Borrow(line.First, line.Bytes().size()));
        });
    auto read = std::make_unique<THashedStringList>();
    if (pending.size() >= 4096) {
        // A large section takes the gathered lines as they are rather than a second copy.
        read->FItems.swap(pending);
    } else {
        read->FItems.reserve(pending.size());
        std::move(pending.begin(), pending.end(), std::back_inserter(read->FItems));
    }
    FOrigins[static_cast<std::size_t>(index)].Read =
        static_cast<std::uint32_t>(read->FItems.size());
    lines = std::move(read);
    return *lines;
}

int TMemIniFile::FindSection(std::string_view section) const {
    return FSectionNames.IndexOfText(section);
}

THashedStringList& TMemIniFile::AddSection(std::string_view section) {
    FSectionNames.Add(section);
    FOrigins.emplace_back();
    THashedStringList& lines = *FSectionLines.emplace_back(std::make_unique<THashedStringList>());
    if (FJournal) FJournal->SectionAdded(FSectionNames.Count() - 1);
    return lines;
}

// Lists handed out borrow lines from the read buffers: they keep those buffers alive.
void TMemIniFile::ShareBuffers(TStringList& list) const {
    for (const TSharedText& buffer : FBuffers)
        list.AdoptBuffer(buffer);
}

std::string TMemIniFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
    const int index = FindSection(section);
    if (index < 0) return std::string(def);
    const THashedStringList& lines = Lines(index);
    const int line = lines.IndexOfKey(key);
    if (line < 0) return std::string(def);
    return std::string(ValueOfLine(lines[line]));
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const int index = FindSection(section);
    THashedStringList& lines = index < 0 ? AddSection(section) : Lines(index);
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    const int existing = lines.IndexOfKey(key);
    if (existing >= 0) {
        // The same bytes again change nothing (and record nothing).
        if (lines[existing] == line) return;
        if (FJournal) {
            FJournal->LineReplaced(index < 0 ? SectionCount() - 1 : index, existing,
                                   lines.FItems[static_cast<std::size_t>(existing)].Clone());
        }
        lines.Put(existing, line);
    } else {
        lines.Add(line);
        if (FJournal)
            FJournal->LineAppended(index < 0 ? SectionCount() - 1 : index, lines.Count() - 1);
    }
}

void TMemIniFile::GetSectionKeys(std::string_view section, TStringList& list) const {
    list.Clear();
    const int index = FindSection(section);
    if (index < 0) return;
    ShareBuffers(list);
    const THashedStringList* const read = FSectionLines[static_cast<std::size_t>(index)].get();
    if (!read) {
        // Straight from the text: every name is a stretch of it.
        ForEachStoredLine(Body(static_cast<std::size_t>(index)), FHashComments,
                          [&](const TStoredLine& line) {
                              const std::string_view name =
                                  line.Joined() ? line.Name() : NameOfLine(line.Bytes());
                              list.AddBorrowed(name.data(), name.size());
                          });
        return;
    }
    const THashedStringList& lines = *read;
    list.Reserve(lines.Count());
    for (const TListText& item : lines.FItems) {
        const std::string_view name = NameOfLine(item.View());
        if (item.Owned()) {
            list.Add(name);
        } else {
            list.AddBorrowed(name.data(), name.size());
        }
    }
}

void TMemIniFile::GetSectionNames(TStringList& list) const {
    list.Assign(FSectionNames);
}

void TMemIniFile::GetSectionLines(std::string_view section, TStringList& list) const {
    const int index = FindSection(section);
    if (index < 0) {
        list.Clear();
        return;
    }
    const THashedStringList* const read = FSectionLines[static_cast<std::size_t>(index)].get();
    if (read) {
        list.Assign(*read);
        ShareBuffers(list);
        return;
    }
    // A section not read in is copied straight from the text, and stays as it is: looking
    // through every section (a search) does not read the whole document in.
    list.Clear();
    ShareBuffers(list);
    ForEachStoredLine(
        Body(static_cast<std::size_t>(index)), FHashComments, [&](const TStoredLine& line) {
            list.FItems.push_back(line.Joined()
                                      ? TListText::OwnJoined(line.Name(), line.Value())
                                      : TListText::Borrow(line.First, line.Bytes().size()));
        });
}

void TMemIniFile::EraseSection(std::string_view section) {
    const int index = FindSection(section);
    if (index < 0) return;
    if (FJournal) {
        TListText name;
        std::unique_ptr<THashedStringList> lines;
        TSectionOrigin origin;
        TakeSection(index, name, lines, origin);
        FJournal->SectionRemoved(index, std::move(name), std::move(lines), std::move(origin));
        return;
    }
    FSectionNames.Delete(index);
    FSectionLines.erase(FSectionLines.begin() + index);
    FOrigins.erase(FOrigins.begin() + index);
}

bool TMemIniFile::TextsAreUtf8() const {
    if (FEncoding == TFileEncoding::Utf16Le || FEncoding == TFileEncoding::Utf16Be) return true;
    // The whole text read counts, comments and the text before the first section included: a
    // single-byte file whose other bytes are only in its comments is still single-byte text.
    // It also holds every line of the sections not read in.
    if (FText && !IsValidUtf8(std::string_view(FText->Data.get(), FText->Size))) return false;
    if (FPrologueText != 0 && !IsValidUtf8(Prologue())) return false;
    for (int i = 0; i < FSectionNames.Count(); ++i) {
        if (!IsValidUtf8(FSectionNames[i])) return false;
        // A body written by SetSectionText counts as the text read does.
        const TSectionOrigin& origin = FOrigins[static_cast<std::size_t>(i)];
        if (origin.Start != TSectionOrigin::kMade && origin.Text != 0) {
            const char* const text = FTexts[origin.Text].Bytes->Data.get();
            if (!IsValidUtf8(std::string_view(
                    text + origin.Start, static_cast<std::size_t>(origin.End - origin.Start)))) {
                return false;
            }
        }
        const THashedStringList* const lines = FSectionLines[static_cast<std::size_t>(i)].get();
        if (!lines) continue;
        for (int j = 0; j < lines->Count(); ++j) {
            if (!IsValidUtf8((*lines)[j])) return false;
        }
    }
    return true;
}

void TMemIniFile::EnsureSection(std::string_view section) {
    if (FindSection(section) < 0) AddSection(section);
}

void TMemIniFile::ReplaceSectionLines(std::string_view erased, std::string_view section,
                                      const TStringList& lines) {
    EraseSection(erased);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view name = lines.NameOf(i);
        WriteString(section, name, lines.ValueOf(name));
    }
    if (lines.Empty()) EnsureSection(section);
}

void TMemIniFile::RenameSectionAt(int index, std::string_view name) {
    FSectionNames.CheckIndex(index);
    if (FSectionNames[index] == name) return;
    TListText text = TListText::Own(name);
    SwapSectionName(index, text);
    if (FJournal) FJournal->SectionRenamed(index, std::move(text));
}

void TMemIniFile::SetSectionLinesAt(int index, const TStringList& target) {
    THashedStringList& lines = Lines(index);
    const int n = lines.Count();
    const int m = target.Count();
    // The lines both begin and end with stay; of those between, a deleted run goes where the
    // text has fewer lines, and the rest are replaced one for one, or added at the end.
    int prefix = 0;
    while (prefix < n && prefix < m && lines[prefix] == target[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix &&
           lines[n - 1 - suffix] == target[m - 1 - suffix]) {
        ++suffix;
    }
    if (n - prefix - suffix > m - prefix - suffix) {
        // Fewer lines: those after the ones replaced one for one go, the last first.
        for (int line = n - suffix - 1; line >= m - suffix; --line)
            DeleteLineAt(index, line);
    }
    for (int i = prefix; i < m; ++i) {
        if (i < lines.Count()) {
            if (lines[i] == target[i]) continue;
            if (FJournal) {
                FJournal->LineReplaced(index, i, lines.FItems[static_cast<std::size_t>(i)].Clone());
            }
            lines.Put(i, target[i]);
        } else {
            lines.Add(target[i]);
            if (FJournal) FJournal->LineAppended(index, lines.Count() - 1);
        }
    }
}

std::string_view TMemIniFile::LineAt(int index, int line) const {
    const THashedStringList& lines = Lines(index);
    lines.CheckIndex(line);
    return lines[line];
}

void TMemIniFile::ReplaceLineAt(int index, int line, std::string_view text) {
    THashedStringList& lines = Lines(index);
    lines.CheckIndex(line);
    if (lines[line] == text) return;
    if (FJournal) {
        FJournal->LineReplaced(index, line, lines.FItems[static_cast<std::size_t>(line)].Clone());
    }
    lines.Put(line, text);
}

void TMemIniFile::DeleteLineAt(int index, int line) {
    THashedStringList& lines = Lines(index);
    lines.CheckIndex(line);
    if (FJournal) {
        std::vector<TListText> texts;
        std::vector<std::uint32_t> numbers;
        bool identity = false;
        TakeLines(index, line, 1, texts, numbers, identity);
        FJournal->LineRemoved(index, line, std::move(texts.front()), std::move(numbers), identity);
        return;
    }
    lines.Delete(line);
    FOrigins[static_cast<std::size_t>(index)].Remove(static_cast<std::uint32_t>(line), 1, nullptr);
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    const int index = FindSection(section);
    if (index < 0) return;
    const int line = Lines(index).IndexOfKey(key);
    if (line >= 0) DeleteLineAt(index, line);
}

void TMemIniFile::TSectionOrigin::Remove(std::uint32_t line, std::uint32_t count,
                                         std::vector<std::uint32_t>* taken) {
    const std::uint32_t kept = KeptCount();
    if (line >= kept) return;
    const std::uint32_t n = std::min(count, kept - line);
    if (!Kept) {
        Kept = std::make_unique<std::vector<std::uint32_t>>(Read);
        for (std::uint32_t i = 0; i < Read; ++i)
            (*Kept)[i] = i;
    }
    const auto first = Kept->begin() + line;
    if (taken) taken->assign(first, first + n);
    Kept->erase(first, first + n);
}

void TMemIniFile::TSectionOrigin::Restore(std::uint32_t line, std::vector<std::uint32_t>& numbers,
                                          bool identity) {
    if (numbers.empty()) return;
    if (identity) {
        // Every line read is back where it was: no list of numbers is needed.
        Kept.reset();
    } else {
        Kept->insert(Kept->begin() + line, numbers.begin(), numbers.end());
    }
    numbers.clear();
    numbers.shrink_to_fit();
}

// ---- Exact inverses for the journal ----------------------------------------------------------

void TMemIniFile::InsertSectionAt(int index, TListText name,
                                  std::unique_ptr<THashedStringList> lines, TSectionOrigin origin) {
    FSectionNames.CheckIndex(index, true);
    FSectionNames.FItems.insert(FSectionNames.FItems.begin() + index, std::move(name));
    FSectionNames.Changed();
    FSectionLines.insert(FSectionLines.begin() + index, std::move(lines));
    FOrigins.insert(FOrigins.begin() + index, std::move(origin));
}

void TMemIniFile::TakeSection(int index, TListText& name, std::unique_ptr<THashedStringList>& lines,
                              TSectionOrigin& origin) {
    FSectionNames.CheckIndex(index);
    const auto at = static_cast<std::size_t>(index);
    name = std::move(FSectionNames.FItems[at]);
    lines = std::move(FSectionLines[at]);
    origin = std::move(FOrigins[at]);
    FSectionNames.Delete(index);
    FSectionLines.erase(FSectionLines.begin() + index);
    FOrigins.erase(FOrigins.begin() + index);
}

void TMemIniFile::InsertLines(int section, int line, std::vector<TListText>& texts,
                              std::vector<std::uint32_t>& numbers, bool identity) {
    THashedStringList& lines = Lines(section);
    lines.CheckIndex(line, true);
    lines.FItems.insert(lines.FItems.begin() + line, std::make_move_iterator(texts.begin()),
                        std::make_move_iterator(texts.end()));
    texts.clear();
    lines.Changed();
    FOrigins[static_cast<std::size_t>(section)].Restore(static_cast<std::uint32_t>(line), numbers,
                                                        identity);
}

void TMemIniFile::TakeLines(int section, int line, int count, std::vector<TListText>& texts,
                            std::vector<std::uint32_t>& numbers, bool& identity) {
    THashedStringList& lines = Lines(section);
    lines.CheckIndex(line);
    lines.CheckIndex(static_cast<long long>(line) + count, true);
    const auto first = lines.FItems.begin() + line;
    texts.assign(std::make_move_iterator(first), std::make_move_iterator(first + count));
    lines.FItems.erase(first, first + count);
    // A section emptied this way (a rename undone) keeps no room for its former lines.
    if (lines.FItems.empty()) std::vector<TListText>().swap(lines.FItems);
    lines.Changed();
    TSectionOrigin& origin = FOrigins[static_cast<std::size_t>(section)];
    identity = !origin.Kept;
    origin.Remove(static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(count), &numbers);
}

void TMemIniFile::SwapSectionName(int section, TListText& name) {
    FSectionNames.CheckIndex(section);
    FSectionNames.Replacing(section, name.View());
    std::swap(FSectionNames.FItems[static_cast<std::size_t>(section)], name);
}

void TMemIniFile::SwapLine(int section, int line, TListText& text) {
    THashedStringList& lines = Lines(section);
    lines.CheckIndex(line);
    // A value edit undone keeps the line's name: the section's lookup index stays.
    lines.Replacing(line, text.View());
    std::swap(lines.FItems[static_cast<std::size_t>(line)], text);
}

template <typename Sink>
void TMemIniFile::Emit(Sink&& sink) const {
    if (FSectionNames.Empty()) return;
    if (FEncoding == TFileEncoding::Utf8Bom) sink(kByteOrderMark);
    for (int i = 0; i < FSectionNames.Count(); ++i) {
        sink(std::string_view("["));
        sink(FSectionNames.FItems[static_cast<std::size_t>(i)].View());
        sink(std::string_view("]\r\n"));
        const THashedStringList* const lines = FSectionLines[static_cast<std::size_t>(i)].get();
        if (lines) {
            for (const TListText& line : lines->FItems) {
                sink(line.View());
                sink(kLineBreak);
            }
        } else {
            const auto put = [&sink](const TStoredLine& line) {
                if (line.Joined()) {
                    sink(line.Name());
                    sink(std::string_view("="));
                    sink(line.Value());
                } else {
                    sink(line.Bytes());
                }
                sink(kLineBreak);
            };
            ForEachStoredLine(Body(static_cast<std::size_t>(i)), FHashComments, put);
        }
        sink(kLineBreak);
    }
}

namespace {

// Follows the end of what has been written: whether it ends with a line end, and whether its
// last complete line is blank (bytes of 0x20 or less only).
class TWrittenTail {
public:
    void Note(std::string_view piece) {
        if (piece.empty()) return;
        FSize += piece.size();
        std::size_t last = piece.size();
        while (last > 0 && !IsBreak(piece[last - 1]))
            --last;
        if (last == 0) {  // no line end in this piece
            for (std::size_t i = 0; i < piece.size() && FPartBlank; ++i)
                FPartBlank = IsBlank(piece[i]);
            FEndsWithBreak = false;
            FEndsWithCr = false;
            return;
        }
        const std::size_t brk = last - 1;  // the last line end (its last byte)
        if (!(brk == 0 && piece[0] == '\n' && FEndsWithCr)) {
            // The line that this break ends: back to the previous break or the piece's start.
            std::size_t i = brk;
            if (piece[i] == '\n' && i > 0 && piece[i - 1] == '\r') --i;
            bool blank = true;
            bool reachedStart = true;
            while (i > 0) {
                const char c = piece[i - 1];
                if (IsBreak(c)) {
                    reachedStart = false;
                    break;
                }
                if (!IsBlank(c)) {
                    blank = false;
                    reachedStart = false;
                    break;
                }
                --i;
            }
            FLastLineBlank = reachedStart ? FPartBlank : blank;
        }
        FPartBlank = true;
        for (std::size_t i = last; i < piece.size() && FPartBlank; ++i)
            FPartBlank = IsBlank(piece[i]);
        FEndsWithBreak = last == piece.size();
        FEndsWithCr = piece.back() == '\r';
    }

    std::uint64_t Size() const { return FSize; }
    bool EndsWithBreak() const { return FEndsWithBreak; }
    bool EndsWithBlankLine() const { return FEndsWithBreak && FLastLineBlank; }

private:
    std::uint64_t FSize = 0;
    bool FEndsWithBreak = false;
    bool FEndsWithCr = false;
    bool FLastLineBlank = false;
    bool FPartBlank = true;  // the bytes after the last line end are all blanks
};

// One line of the text read: [Begin, ContentEnd) its bytes, [ContentEnd, End) its line end.
struct TRawLine {
    const char* Begin;
    const char* ContentEnd;
    const char* End;
    std::string_view Break() const {
        return {ContentEnd, static_cast<std::size_t>(End - ContentEnd)};
    }
};

// The blanks a line puts around its content and its first "=".
struct TLineStyle {
    std::string_view Indent;
    std::string_view BeforeEquals;
    std::string_view AfterEquals;
};

// A stored line split as the reader splits it: its trimmed bytes, and for a line with "=" the
// trimmed name and value.
struct TRawParts {
    const char* First;
    const char* Last;
    const char* Equals = nullptr;
    const char* NameEnd = nullptr;
    const char* ValueStart = nullptr;
};

TRawParts SplitRawLine(const TRawLine& line) {
    TRawParts parts{line.Begin, line.ContentEnd};
    while (parts.First < parts.Last && IsBlank(*parts.First))
        ++parts.First;
    while (parts.Last > parts.First && IsBlank(parts.Last[-1]))
        --parts.Last;
    parts.Equals = static_cast<const char*>(
        std::memchr(parts.First, '=', static_cast<std::size_t>(parts.Last - parts.First)));
    if (parts.Equals) {
        parts.NameEnd = parts.Equals;
        while (parts.NameEnd > parts.First && IsBlank(parts.NameEnd[-1]))
            --parts.NameEnd;
        parts.ValueStart = parts.Equals + 1;
        while (parts.ValueStart < parts.Last && IsBlank(*parts.ValueStart))
            ++parts.ValueStart;
    }
    return parts;
}

std::string_view Span(const char* from, const char* to) {
    return {from, static_cast<std::size_t>(to - from)};
}

// Whether the stored text is what the raw line reads as.
bool ReadsAs(const TRawParts& parts, std::string_view text) {
    if (!parts.Equals) return text == Span(parts.First, parts.Last);
    const std::string_view name = Span(parts.First, parts.NameEnd);
    const std::string_view value = Span(parts.ValueStart, parts.Last);
    return text.size() == name.size() + 1 + value.size() && text.starts_with(name) &&
           text[name.size()] == '=' && text.substr(name.size() + 1) == value;
}

TLineStyle StyleOf(const TRawLine& line, const TRawParts& parts) {
    return {Span(line.Begin, parts.First), Span(parts.NameEnd, parts.Equals),
            Span(parts.Equals + 1, parts.ValueStart)};
}

// Whether blanks around the first "=" and before the line leave its reading unchanged: not for
// a text with a line break in it, nor for one that reads as a section header.
bool TakesStyle(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) return false;
    const std::string_view trimmed = TrimBlanks(text);
    return !(trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']');
}

template <typename Sink>
void WriteStyled(Sink& sink, const TLineStyle* style, std::string_view text,
                 std::string_view lineEnd) {
    const std::size_t eq = text.find('=');
    if (style && eq != std::string_view::npos && TakesStyle(text)) {
        sink(style->Indent);
        sink(text.substr(0, eq));
        sink(style->BeforeEquals);
        sink(std::string_view("="));
        sink(style->AfterEquals);
        sink(text.substr(eq + 1));
    } else {
        sink(text);
    }
    sink(lineEnd);
}

bool TextStartsWithUtf16Mark(const TFileBytes& text) {
    const std::string_view bytes(text.Data.get(), text.Size);
    return bytes.starts_with(ByteOrderMark(TFileEncoding::Utf16Le)) ||
           bytes.starts_with(ByteOrderMark(TFileEncoding::Utf16Be));
}

}  // namespace

// The header line of a section from a text: the bytes carried over with a body written by
// SetSectionText, else up to its first line end.
TMemIniFile::THeaderSpan TMemIniFile::HeaderOf(const TSectionOrigin& origin) const {
    // A document of many sections holds one origin each: the text's index takes no room.
    static_assert(sizeof(void*) != 8 || sizeof(TSectionOrigin) == 32);
    const TStretchText& text = FTexts[origin.Text];
    const char* const base = text.Bytes->Data.get();
    const char* const begin = base + origin.Start;
    const char* const end = base + origin.End;
    if (origin.Start == 0 && text.HeaderSize != 0) {
        const char* const headerEnd = base + text.HeaderSize;
        const char* contentEnd = headerEnd;
        if (contentEnd - begin >= 2 && contentEnd[-2] == '\r' && contentEnd[-1] == '\n') {
            contentEnd -= 2;
        } else if (contentEnd > begin && IsBreak(contentEnd[-1])) {
            --contentEnd;
        }
        return {begin, contentEnd, headerEnd};
    }
    const char* contentEnd = begin;
    while (contentEnd < end && !IsBreak(*contentEnd))
        ++contentEnd;
    return {begin, contentEnd, PastBreak(contentEnd, end)};
}

bool TMemIniFile::SetApart(std::size_t s) const {
    const TSectionOrigin& origin = FOrigins[s];
    return origin.Start == TSectionOrigin::kMade || (origin.Start == 0 && FTexts[origin.Text].Made);
}

std::string_view TMemIniFile::Prologue() const {
    if (FPrologueText != 0) {
        const TFileBytes& text = *FTexts[FPrologueText].Bytes;
        return {text.Data.get(), text.Size};
    }
    if (!FText) return {};
    return {FText->Data.get(), static_cast<std::size_t>(FPrologueEnd)};
}

std::uint32_t TMemIniFile::AddText(std::string bytes, std::uint64_t headerSize, bool made) {
    auto buffer = std::make_shared<TFileBytes>();
    buffer->Data = TFileBytes::Allocate(bytes.size() + 1);
    if (!bytes.empty()) std::memcpy(buffer->Data.get(), bytes.data(), bytes.size());
    buffer->Size = bytes.size();
    FBuffers.push_back(buffer);
    FTexts.push_back({std::move(buffer), headerSize, made});
    return static_cast<std::uint32_t>(FTexts.size() - 1);
}

// The header line of section s as it stands, or with the new name of a renamed section between
// its brackets (the blanks and line end around them kept); "[name]" for a section an edit added.
template <typename Put>
void TMemIniFile::EmitHeader(std::size_t s, Put&& put) const {
    const std::string_view name = FSectionNames.FItems[s].View();
    const TSectionOrigin& origin = FOrigins[s];
    if (origin.Start == TSectionOrigin::kMade) {
        put(std::string_view("["));
        put(name);
        put(std::string_view("]"));
        put(FLineEnd);
        return;
    }
    const THeaderSpan header = HeaderOf(origin);
    const auto size = static_cast<std::size_t>(header.ContentEnd - header.Begin);
    const char* const open = static_cast<const char*>(std::memchr(header.Begin, '[', size));
    const char* close = header.ContentEnd;
    while (close > header.Begin && close[-1] != ']')
        --close;
    const bool asRead = !name.empty() && name.data() >= header.Begin &&
                        name.data() + name.size() <= header.ContentEnd;
    if (asRead || open == nullptr || close - 1 <= open ||
        TrimBlanks(std::string_view(open + 1, static_cast<std::size_t>(close - 1 - (open + 1)))) ==
            name) {
        put(Span(header.Begin, header.End));
        return;
    }
    put(Span(header.Begin, open + 1));
    put(name);
    put(Span(close - 1, header.End));
}

// The body of section s, read in or added by an edit, with the model's changes worked in:
// unchanged lines, comments and blank lines as they were; a replaced line with its own spacing
// and line end; new lines after the section's last stored line, spaced like its last entry; a
// deleted line left out. mark(kind, line) comes before each physical line: Blank, Comment, or
// Entry or Bare with the line's index.
template <typename Put, typename Mark>
void TMemIniFile::EmitBody(std::size_t s, Put&& put, Mark&& mark) const {
    const TSectionOrigin& origin = FOrigins[s];
    const std::vector<TListText>& lines = FSectionLines[s]->FItems;
    const auto kindOf = [](std::string_view line) {
        return line.find('=') == std::string_view::npos ? TLayoutKind::Bare : TLayoutKind::Entry;
    };
    if (origin.Start == TSectionOrigin::kMade) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            mark(kindOf(lines[i].View()), static_cast<int>(i));
            put(lines[i].View());
            put(FLineEnd);
        }
        return;
    }
    const std::uint32_t kept = origin.KeptCount();
    std::optional<TLineStyle> style;
    const auto putAdded = [&](bool afterBreakless) {
        if (afterBreakless) put(FLineEnd);
        for (std::size_t i = kept; i < lines.size(); ++i) {
            mark(kindOf(lines[i].View()), static_cast<int>(i));
            WriteStyled(put, style ? &*style : nullptr, lines[i].View(), FLineEnd);
        }
    };
    const THeaderSpan header = HeaderOf(origin);
    const char* const end = FTexts[origin.Text].Bytes->Data.get() + origin.End;
    if (kept == 0 && lines.size() > 0) putAdded(header.End == header.ContentEnd);
    TLineBreakFinder breaks(header.End, end);
    std::uint32_t number = 0;  // of the next stored line among the lines read
    std::uint32_t next = 0;    // the next kept line in the model
    for (const char* p = header.End; p < end;) {
        const char* const contentEnd = breaks.Next(p);
        const TRawLine line{p, contentEnd, PastBreak(contentEnd, end)};
        p = line.End;
        const TRawParts parts = SplitRawLine(line);
        if (parts.First == parts.Last || IsCommentStart(*parts.First, FHashComments)) {
            mark(parts.First == parts.Last ? TLayoutKind::Blank : TLayoutKind::Comment, -1);
            put(Span(line.Begin, line.End));
            continue;
        }
        if (next < kept && origin.KeptLine(next) == number) {
            const std::string_view stored = lines[next].View();
            mark(kindOf(stored), static_cast<int>(next));
            const TLineStyle own = parts.Equals ? StyleOf(line, parts) : TLineStyle{};
            if (ReadsAs(parts, stored)) {
                put(Span(line.Begin, line.End));
            } else {
                WriteStyled(put, parts.Equals ? &own : nullptr, stored, line.Break());
            }
            if (parts.Equals) style = own;
            ++next;
            if (next == kept && lines.size() > kept) putAdded(line.End == line.ContentEnd);
        }
        ++number;
    }
}

// The stretch of section s: a section from a text that no edit touched (or not even read in) as
// it stands in that text, but for the header of a section renamed; else header and body.
template <typename Put>
void TMemIniFile::EmitStretch(std::size_t s, Put&& put) const {
    const TSectionOrigin& origin = FOrigins[s];
    const auto noMark = [](TLayoutKind, int) {};
    if (origin.Start == TSectionOrigin::kMade) {
        EmitHeader(s, put);
        EmitBody(s, put, noMark);
        return;
    }
    const char* const text = FTexts[origin.Text].Bytes->Data.get();
    const char* const textEnd = text + FTexts[origin.Text].Bytes->Size;
    const char* const begin = text + origin.Start;
    const char* const end = text + origin.End;
    // Whether a section read from a text is still as read: no line deleted or added, and each
    // line the text the reader stored (the only borrowed texts in the document; edits store
    // texts of their own), those in its text in order within the section's stretch. Such a
    // section is written as its stretch of the text, without looking at its lines.
    const auto untouched = [&](const std::vector<TListText>& lines) {
        if (origin.Kept || lines.size() != origin.Read) return false;
        const char* previous = begin;
        for (const TListText& line : lines) {
            const std::string_view view = line.View();
            if (view.empty() || line.Owned()) return false;
            if (view.data() >= text && view.data() < textEnd) {
                if (view.data() < previous || view.data() + view.size() > end) return false;
                previous = view.data() + view.size();
            }
        }
        return true;
    };
    const THashedStringList* const lines = FSectionLines[s].get();
    if (lines && !untouched(lines->FItems)) {
        EmitHeader(s, put);
        EmitBody(s, put, noMark);
        return;
    }
    // The name's bytes are the header's own (the quick answer for a section not renamed).
    const std::string_view name = FSectionNames.FItems[s].View();
    if (!name.empty() && name.data() >= begin && name.data() + name.size() <= end) {
        put(Span(begin, end));
        return;
    }
    EmitHeader(s, put);
    put(Span(HeaderOf(origin).End, end));
}

// Writes the text read with the model's changes worked in: the text before the first section,
// then each section's stretch (EmitStretch); an erased section's whole stretch left out; a
// section an edit added set apart from what precedes it by a blank line; a line end put between
// a stretch that ends without one and the next.
template <typename Sink>
void TMemIniFile::EmitLayout(Sink&& sink) const {
    TWrittenTail tail;
    const auto put = [&](std::string_view piece) {
        if (piece.empty()) return;
        tail.Note(piece);
        sink(piece);
    };
    put(Prologue());
    const std::uint64_t markSize = FEncoding == TFileEncoding::Utf8Bom ? kByteOrderMark.size() : 0;
    for (std::size_t s = 0; s < FOrigins.size(); ++s) {
        if (tail.Size() > markSize) {
            if (!tail.EndsWithBreak()) put(FLineEnd);
            if (SetApart(s) && !tail.EndsWithBlankLine()) put(FLineEnd);
        }
        EmitStretch(s, put);
    }
}

std::string TMemIniFile::SectionText(int index) const {
    FSectionNames.CheckIndex(index);
    std::string text;
    EmitStretch(static_cast<std::size_t>(index),
                [&text](std::string_view piece) { text.append(piece); });
    return text;
}

TSectionLayout TMemIniFile::SectionLayout(int index) const {
    Lines(index);
    const auto s = static_cast<std::size_t>(index);
    TSectionLayout layout;
    const auto put = [&layout](std::string_view piece) { layout.Text.append(piece); };
    EmitHeader(s, put);
    layout.BodyBegin = layout.Text.size();
    EmitBody(s, put, [&layout](TLayoutKind kind, int line) {
        layout.Lines.push_back({kind, line, layout.Text.size(), 0});
    });
    const std::string_view text = layout.Text;
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        TLayoutLine& line = layout.Lines[i];
        std::size_t end = i + 1 < layout.Lines.size() ? layout.Lines[i + 1].Begin : text.size();
        if (end - line.Begin >= 2 && text[end - 2] == '\r' && text[end - 1] == '\n') {
            end -= 2;
        } else if (end > line.Begin && IsBreak(text[end - 1])) {
            --end;
        }
        line.Size = end - line.Begin;
        if (line.Kind == TLayoutKind::Comment &&
            ReadCommentedEntry(layout.LineText(i), FHashComments)) {
            line.Kind = TLayoutKind::CommentedEntry;
        }
    }
    return layout;
}

void TMemIniFile::SetSectionText(int index, std::string_view body) {
    FSectionNames.CheckIndex(index);
    const auto s = static_cast<std::size_t>(index);
    std::string bytes;
    EmitHeader(s, [&bytes](std::string_view piece) { bytes.append(piece); });
    if (!body.empty() && (bytes.empty() || !IsBreak(bytes.back()))) bytes.append(FLineEnd);
    const std::uint64_t headerSize = bytes.size();
    bytes.append(body);
    if (bytes == SectionText(index)) return;
    const std::uint32_t t = AddText(std::move(bytes), headerSize, SetApart(s));
    const TFileBytes& text = *FTexts[t].Bytes;
    const char* const base = text.Data.get();
    // Header lines in the body start sections of their own, each up to the next one.
    std::vector<std::pair<std::uint64_t, std::string_view>> headers;
    ScanHeaders(base + headerSize, base + text.Size,
                [&](const char* lineStart, std::string_view name) {
                    headers.emplace_back(static_cast<std::uint64_t>(lineStart - base), name);
                });
    if (!headers.empty()) FSectionNames.AdoptBuffer(FTexts[t].Bytes);
    const auto originAt = [&](std::uint64_t start, std::size_t following) {
        TSectionOrigin origin;
        origin.Start = start;
        origin.End = following < headers.size() ? headers[following].first : text.Size;
        origin.Text = t;
        return origin;
    };
    TListText name;
    std::unique_ptr<THashedStringList> lines;
    TSectionOrigin origin;
    TakeSection(index, name, lines, origin);
    TListText same = name.Clone();
    if (FJournal)
        FJournal->SectionRemoved(index, std::move(name), std::move(lines), std::move(origin));
    InsertSectionAt(index, std::move(same), nullptr, originAt(0, 0));
    if (FJournal) FJournal->SectionAdded(index);
    for (std::size_t k = 0; k < headers.size(); ++k) {
        const int at = index + 1 + static_cast<int>(k);
        const std::string_view typed = headers[k].second;
        InsertSectionAt(at, TListText::Borrow(typed.data(), typed.size()), nullptr,
                        originAt(headers[k].first, k + 1));
        if (FJournal) FJournal->SectionAdded(at);
    }
}

void TMemIniFile::SwapPrologue(std::uint32_t& text) {
    std::swap(FPrologueText, text);
}

// The bytes of a save in the chosen style; a UTF-16 file gets its mark and encoding back.
template <typename Sink>
void TMemIniFile::Render(Sink&& sink) const {
    if (FEncoding != TFileEncoding::Utf16Le && FEncoding != TFileEncoding::Utf16Be) {
        if (FKeepLayout && FText && TextStartsWithUtf16Mark(*FText)) {
            // Bytes that began with a UTF-16 mark without being UTF-16 are kept byte for byte.
            // An edit can make them read as UTF-16, another document: that is not written, and
            // not written in another style either.
            std::string text;
            EmitLayout([&text](std::string_view piece) { text.append(piece); });
            TFileEncoding encoding = TFileEncoding::Plain;
            TFileBytes utf8;
            if (DecodeUtf16File(text, encoding, utf8)) throw EUtf16Clash(FPath);
            sink(std::string_view(text));
        } else if (FKeepLayout) {
            EmitLayout(sink);
        } else {
            Emit(sink);
        }
        return;
    }
    // UTF-16: the text is encoded on its way out, a block at a time, so that a save holds
    // neither the whole UTF-8 text nor the whole UTF-16 one. The editor's format writes nothing,
    // not even the mark, for a document without sections; keep-layout writes at least the mark.
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    std::string staged;
    std::string encoded;
    bool marked = false;
    const auto encode = [&](bool last) {
        staged.erase(0, AppendUtf16(staged, FEncoding, last, encoded));
        if (!encoded.empty()) sink(std::string_view(encoded));
        encoded.clear();
    };
    const auto put = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (!marked) {
            sink(ByteOrderMark(FEncoding));
            marked = true;
        }
        staged.append(piece);
        if (staged.size() >= kBlock) encode(false);
    };
    if (FKeepLayout) {
        sink(ByteOrderMark(FEncoding));
        marked = true;
        EmitLayout(put);
    } else {
        Emit(put);
    }
    encode(true);
}

std::uint64_t TMemIniFile::TextSize() const {
    std::uint64_t size = 0;
    Render([&size](std::string_view piece) { size += piece.size(); });
    return size;
}

void TMemIniFile::WriteText(const std::function<void(std::string_view)>& sink) const {
    Render(sink);
}

std::string TMemIniFile::SaveToText() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(TextSize()));
    Render([&text](std::string_view piece) { text.append(piece); });
    return text;
}

void TMemIniFile::Save() {
    errno = 0;  // ReplaceFileContent leaves the reason of a failure in errno
    const TWriteResult result = ReplaceFileContent(FPath, TextSize(), [this](TOutputBuffer& out) {
        Render([&out](std::string_view piece) { out.Append(piece); });
    });
    const int error = errno;
    switch (result) {
        case TWriteResult::Ok:
            return;
        case TWriteResult::CannotCreate:
            throw EFCreateError(FPath, error);
        case TWriteResult::WriteFailed:
            throw EWriteError(error);
    }
}

void TMemIniFile::ChangePath(std::string path, bool reload) {
    FPath = std::move(path);
    if (reload) LoadFile();
}
