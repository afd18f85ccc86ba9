#include "ini/SectionEdits.h"

#include <algorithm>
#include <vector>

#include "base/TextRules.h"
#include "ini/TextScan.h"

using namespace IniText;

namespace {

std::string_view Span(const char* from, const char* to) {
    return {from, static_cast<std::size_t>(to - from)};
}

// Whether text is name + "=" + value.
bool IsJoined(std::string_view text, std::string_view name, std::string_view value) {
    return text.size() == name.size() + 1 + value.size() && text.starts_with(name) &&
           text[name.size()] == '=' && text.ends_with(value);
}

}  // namespace

const char* TSectionEdits::ScanText(std::string_view body, bool hashComments,
                                    std::string_view key) {
    if (key.empty()) {
        // Lines with nothing before their "=": each line is looked at.
        const char* found = nullptr;
        ForEachStoredLine(body, hashComments, [&](const TStoredLine& line) {
            if (line.Equals && line.Key().empty()) found = line.First;
        });
        return found;
    }
    // A name is trimmed, ends at the line's first "=", and never starts a comment.
    if (IsBlank(key.front()) || IsBlank(key.back()) || IsCommentStart(key.front(), hashComments) ||
        key.find_first_of("=\r\n") != std::string_view::npos) {
        return nullptr;
    }
    return FindLastKey(body, key);
}

void TSectionEdits::SplitTextLine(const char* first, const char* end, std::string_view& name,
                                  std::string_view& value) {
    const char* eq = first;
    while (eq < end && *eq != '=' && !IsBreak(*eq))
        ++eq;
    const char* nameEnd = eq;
    while (nameEnd > first && IsBlank(nameEnd[-1]))
        --nameEnd;
    name = Span(first, nameEnd);
    const char* valueStart = eq < end && *eq == '=' ? eq + 1 : eq;
    const char* lineEnd = valueStart;
    while (lineEnd < end && !IsBreak(*lineEnd))
        ++lineEnd;
    while (valueStart < lineEnd && IsBlank(*valueStart))
        ++valueStart;
    const char* last = lineEnd;
    while (last > valueStart && IsBlank(last[-1]))
        --last;
    value = Span(valueStart, last);
}

bool TSectionEdits::KeyOf(std::uint32_t entry, std::string_view& key) const {
    if (entry >= FBase) {
        const std::string_view text = FLines[entry - FBase].Text.View();
        const std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) return false;
        key = text.substr(0, eq);
        return true;
    }
    const char* const first = FBody + entry;
    const char* const end = FBody + FBase;
    const char* eq = first;
    while (eq < end && *eq != '=' && !IsBreak(*eq))
        ++eq;
    if (eq == end || *eq != '=') return false;
    while (eq > first && IsBlank(eq[-1]))
        --eq;
    key = Span(first, eq);
    return true;
}

namespace {

// Of two entries with one key, the later stays: lines of the body by their place, edits after
// all of them.
bool KeepLater(std::uint32_t old, std::uint32_t entry) {
    return entry > old;
}

// The number of lines of body, told by its line feeds (or carriage returns, in a text without
// them), and a little more. A long body is told by 16 samples of 4 KiB spread over it, which
// read 64 KiB instead of all of it: a table made too small for the lines grows.
std::size_t EstimateLines(std::string_view body) {
    const auto count = [](std::string_view text) {
        const std::size_t feeds = CountByte(text.data(), text.size(), '\n');
        return feeds != 0 ? feeds : CountByte(text.data(), text.size(), '\r');
    };
    constexpr std::size_t kSamples = 16;
    constexpr std::size_t kSample = 4096;
    if (body.size() <= 16 * kSamples * kSample) return count(body) + 1;
    std::size_t seen = 0;
    const std::size_t step = (body.size() - kSample) / (kSamples - 1);
    for (std::size_t i = 0; i < kSamples; ++i)
        seen += count(body.substr(i * step, kSample));
    const std::size_t estimate = body.size() / (kSamples * kSample) * seen;
    return estimate + estimate / 16 + 1;
}

}  // namespace

// Files every line of the body that has a name, then the edits. A batch of lines is hashed and
// its slots fetched ahead, so that a large section does not wait for one cache miss per line.
void TSectionEdits::Build(std::string_view body, bool hashComments) {
    FBody = body.data();
    FBase = static_cast<std::uint32_t>(body.size());
    const std::size_t lines = EstimateLines(body);
    // Edits are filed past the body's places: room for a million more at least, so that the
    // table is seldom made again for more.
    FKeys.Reset(lines + FLines.size() + 1024, std::uint64_t{FBase} + FLines.size() + (1u << 20));
    const auto keyOf = [this](std::uint32_t entry, std::string_view& key) {
        return KeyOf(entry, key);
    };
    // Lines are filed 32,768 at a time, in the order of their home slots: 640 KiB of scratch.
    constexpr std::size_t kBatch = 32768;
    std::vector<TKeyTable::TPending> batch;
    batch.reserve(std::min(kBatch, lines));
    TKeyTable::TScratch scratch;
    // The lines that may not stand as the editor's format writes them, while they are few.
    FOdd.clear();
    FOddKnown = true;
    const std::size_t oddLimit = lines / 4 + 64;
    const auto odd = [&](const TRawText& raw) {
        if (!FOddKnown) return;
        if (FOdd.size() == oddLimit) {
            FOddKnown = false;
            std::vector<std::uint32_t>().swap(FOdd);
            return;
        }
        FOdd.push_back(static_cast<std::uint32_t>(raw.Begin - FBody));
    };
    // The lines with a name, as ForEachStoredLine tells them, looked at no further than the
    // name: a line with "=" is no blank line, and its first byte past blanks tells a comment.
    ForEachRawLine(body.data(), body.data() + body.size(), [&](const TRawText& raw) {
        const char* const eq = raw.Equals;
        if (!eq) {
            odd(raw);
            return;
        }
        const char* first = raw.Begin;
        while (first < eq && IsBlank(*first))
            ++first;
        const char* nameEnd = eq;
        while (nameEnd > first && IsBlank(nameEnd[-1]))
            --nameEnd;
        // A line stands when the reader keeps it as it is and CR LF ends it; "#" lines are
        // counted out with hash comments off as well, so that the rule may change.
        if (first != raw.Begin || nameEnd != eq || *first == ';' || *first == '#' ||
            IsBlank(raw.ContentEnd[-1]) || (eq + 1 < raw.ContentEnd && IsBlank(eq[1])) ||
            raw.End - raw.ContentEnd != 2) {
            odd(raw);
        }
        if (IsCommentStart(*first, hashComments)) return;
        batch.push_back(
            {TKeyTable::Hash(Span(first, nameEnd)), static_cast<std::uint32_t>(first - FBody)});
        if (batch.size() == kBatch) {
            FKeys.InsertMany(batch.data(), batch.size(), keyOf, KeepLater, scratch);
            batch.clear();
        }
    });
    FKeys.InsertMany(batch.data(), batch.size(), keyOf, KeepLater, scratch);
    for (std::size_t i = 0; i < FLines.size(); ++i)
        Note(static_cast<std::uint32_t>(i));
}

void TSectionEdits::Note(std::uint32_t edit) {
    std::string_view key;
    if (!KeyOf(FBase + edit, key)) return;
    FKeys.Insert(
        TKeyTable::Hash(key), key, FBase + edit,
        [this](std::uint32_t entry, std::string_view& other) { return KeyOf(entry, other); },
        KeepLater);
}

TSectionEdits::TFound TSectionEdits::Find(std::string_view body, bool hashComments,
                                          std::string_view key) {
    TFound found;
    if (!FKeys.Made()) {
        if (FScans != 0 && body.size() + 16 * FLines.size() > kScanBytes) {
            Build(body, hashComments);
        } else {
            if (FScans != ~std::uint32_t{0}) ++FScans;
            // Added lines come after every line of the body: the last of them with the key.
            for (std::size_t i = FLines.size(); i-- > 0;) {
                const std::string_view text = FLines[i].Text.View();
                if (FLines[i].Offset == kAdded && HasNameValueSeparator(text) &&
                    SameText(NameOfLine(text), key)) {
                    found.Edit = static_cast<int>(i);
                    return found;
                }
            }
            found.Text = ScanText(body, hashComments, key);
            if (!found.Text) return found;
            const auto offset = static_cast<std::uint32_t>(found.Text - body.data());
            for (std::size_t i = 0; i < FLines.size(); ++i) {
                if (FLines[i].Offset == offset) {
                    found.Edit = static_cast<int>(i);
                    found.Text = nullptr;
                    break;
                }
            }
            return found;
        }
    }
    found.Slot = FKeys.Find(
        TKeyTable::Hash(key), key,
        [this](std::uint32_t entry, std::string_view& other) { return KeyOf(entry, other); });
    if (found.Slot == TKeyTable::kNone) return found;
    const std::uint32_t entry = FKeys.EntryAt(found.Slot);
    if (entry >= FBase) {
        found.Edit = static_cast<int>(entry - FBase);
    } else {
        found.Text = FBody + entry;
    }
    return found;
}

std::string_view TSectionEdits::ValueOf(std::string_view body, const TFound& found) const {
    if (found.Edit >= 0)
        return ValueOfLine(FLines[static_cast<std::size_t>(found.Edit)].Text.View());
    std::string_view name;
    std::string_view value;
    SplitTextLine(found.Text, body.data() + body.size(), name, value);
    return value;
}

bool TSectionEdits::Holds(std::string_view body, const TFound& found, std::string_view name,
                          std::string_view value) const {
    if (found.Edit >= 0) {
        return IsJoined(FLines[static_cast<std::size_t>(found.Edit)].Text.View(), name, value);
    }
    std::string_view own;
    std::string_view ownValue;
    SplitTextLine(found.Text, body.data() + body.size(), own, ownValue);
    return own == name && ownValue == value;
}

void TSectionEdits::Replace(std::string_view body, const TFound& found, std::string_view text) {
    if (found.Edit >= 0) {
        FLines[static_cast<std::size_t>(found.Edit)].Text = TListText::Own(text);
        return;
    }
    FLines.push_back({static_cast<std::uint32_t>(found.Text - body.data()), TListText::Own(text)});
    if (FKeys.Made()) Note(static_cast<std::uint32_t>(FLines.size() - 1));
}

void TSectionEdits::Add(std::string_view text) {
    FLines.push_back({kAdded, TListText::Own(text)});
    if (FKeys.Made()) Note(static_cast<std::uint32_t>(FLines.size() - 1));
}

std::vector<std::uint32_t> TSectionEdits::ReplacedInOrder() const {
    std::vector<std::uint32_t> order;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (FLines[i].Offset != kAdded) order.push_back(static_cast<std::uint32_t>(i));
    }
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return FLines[a].Offset < FLines[b].Offset;
    });
    return order;
}

// ---- TSectionLines -------------------------------------------------------------------------

TSectionLines::TSectionLines(std::unique_ptr<THashedStringList> list)
    : FWord(reinterpret_cast<std::uintptr_t>(list.release())) {}

TSectionLines& TSectionLines::operator=(TSectionLines&& other) noexcept {
    if (this != &other) {
        Reset();
        FWord = other.FWord;
        other.FWord = 0;
    }
    return *this;
}

std::unique_ptr<THashedStringList> TSectionLines::TakeList() {
    THashedStringList* const list = List();
    if (list) FWord = 0;
    return std::unique_ptr<THashedStringList>(list);
}

void TSectionLines::SetList(std::unique_ptr<THashedStringList> list) {
    Reset();
    FWord = reinterpret_cast<std::uintptr_t>(list.release());
}

TSectionEdits& TSectionLines::MakeEdits() {
    if (TSectionEdits* const edits = Edits()) return *edits;
    Reset();
    auto* const edits = new TSectionEdits();
    FWord = reinterpret_cast<std::uintptr_t>(edits) | kEditsBit;
    return *edits;
}

void TSectionLines::Reset() {
    if (FWord & kEditsBit) {
        delete Edits();
    } else {
        delete List();
    }
    FWord = 0;
}
