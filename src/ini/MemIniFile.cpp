// TMemIniFile's storage and public operations, and the exact inverses its journal calls.
// Reading is in MemIniFileRead.cpp, keep-layout writing in LayoutWriter.cpp, the editor's
// format and the bytes a save writes in TextOutput.cpp.
#include "ini/MemIniFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/TextRules.h"
#include "ini/DocumentJournal.h"
#include "ini/EditedLines.h"
#include "ini/TextScan.h"

using namespace IniText;

// The path goes to the base class first, then the file is loaded at once, so a constructed object
// already holds its document.
TMemIniFile::TMemIniFile(std::string path) : TCustomIniFile(std::move(path)) {
    LoadFile();
}

std::unique_ptr<TMemIniFile> TMemIniFile::CreateForPath(std::string path) {
    return std::make_unique<TMemIniFile>(std::move(path));
}

TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&& other) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&& other) noexcept = default;

// Drops the whole document and puts the file's own settings back to those of a new plain text. The
// path, the comment setting and the journal stay as they are, and nothing is recorded in the
// journal.
void TMemIniFile::Clear() {
    ++FGeneration;
    FSectionNames.Clear();
    FSectionLines.clear();
    FOrigins.clear();
    FBuffers.clear();
    FText.reset();
    FTextAscii = false;
    FJoined.reset();
    FNoRoomToJoin = false;
    FPrologueEnd = 0;
    // Slot 0 is a placeholder: text number 0 stands for the text read (FText). With the slot
    // taken, AddText gives 1 as its first number.
    FTexts.assign(1, TStretchText());
    FPrologueText = 0;
    FEncoding = TFileEncoding::Plain;
    FLineEnd = "\r\n";
}

int TMemIniFile::FindSection(std::string_view section) const {
    return FSectionNames.IndexOfText(section);
}

// Names, origins and lines are parallel lists under one index, so each gets an entry here. The
// name is not looked up first: callers do that with FindSection. The returned reference is to a
// list held by pointer, so later growth of FSectionLines does not move it.
THashedStringList& TMemIniFile::AddSection(std::string_view section) {
    FSectionNames.Add(section);
    FOrigins.emplace_back();
    THashedStringList& lines =
        *FSectionLines.emplace_back(std::make_unique<THashedStringList>()).List();
    if (FJournal) FJournal->SectionAdded(FSectionNames.Count() - 1);
    return lines;
}

// Lists handed out borrow lines from the read buffers: they keep those buffers alive.
void TMemIniFile::ShareBuffers(TStringList& list) const {
    for (const TSharedText& buffer : FBuffers)
        list.AdoptBuffer(buffer);
}

// Looks the value up in the cheapest form the section has: a plain scan of a short unedited text,
// then the edits kept beside the text, then the list of lines. A missing section or key gives def.
std::string TMemIniFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
    const int index = FindSection(section);
    if (index < 0) return std::string(def);
    const auto s = static_cast<std::size_t>(index);
    if (!FSectionLines[s].List()) {
        const std::string_view body = Body(s);
        // A short section without edits is scanned as it stands, and keeps nothing.
        if (!FSectionLines[s].Edits() && body.size() <= TSectionEdits::kScanBytes) {
            // The scan gives the start of the matching line, not its end, so the split below is
            // handed the end of the whole body.
            const char* const first = TSectionEdits::ScanText(body, FHashComments, key);
            if (!first) return std::string(def);
            std::string_view name;
            std::string_view value;
            TSectionEdits::SplitTextLine(first, body.data() + body.size(), name, value);
            return std::string(value);
        }
        // With no edits object to be had, control falls through to Lines, which works on the
        // section's list.
        if (TSectionEdits* const edits = EditsOf(index)) {
            const TSectionEdits::TFound found = edits->Find(body, FHashComments, key);
            return found.Found() ? std::string(edits->ValueOf(body, found)) : std::string(def);
        }
    }
    const THashedStringList& lines = Lines(index);
    const int line = lines.IndexOfKey(key);
    if (line < 0) return std::string(def);
    return std::string(ValueOfLine(lines[line]));
}

// Sets the key's line, or adds it as the section's last one, making the section if needed. Key
// "Width" with value "80" becomes the stored line "Width=80", built up front before any list
// changes.
void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const int index = FindSection(section);
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    // Without a journal, a section not read in keeps the line beside its text.
    TSectionEdits* const edits = index < 0 || FJournal ? nullptr : EditsOf(index);
    if (edits) {
        // The three outcomes match those of the list path below: an unknown key is added, a line
        // that already holds this value is left alone, and a different one is replaced.
        const std::string_view body = Body(static_cast<std::size_t>(index));
        const TSectionEdits::TFound found = edits->Find(body, FHashComments, key);
        if (!found.Found()) {
            edits->Add(line);
        } else if (!edits->Holds(body, found, key, value)) {
            edits->Replace(body, found, line);
        }
        return;
    }
    // AddSection records the new section itself, so the journal sees the section before its first
    // line. As index stays negative then, the calls below use the last section's number instead.
    THashedStringList& lines = index < 0 ? AddSection(section) : Lines(index);
    const int existing = lines.IndexOfKey(key);
    if (existing >= 0) {
        // The same bytes again change nothing (and record nothing).
        if (lines[existing] == line) return;
        if (FJournal) {
            // The old text is cloned before Put overwrites it, since the journal needs it to undo
            // the change.
            FJournal->LineReplaced(index < 0 ? SectionCount() - 1 : index, existing,
                                   lines.FItems[static_cast<std::size_t>(existing)].Clone());
        }
        lines.Put(existing, line);
    } else {
        // The line is added before it is recorded, so its number is the count less one: a fourth
        // line is recorded as number 3.
        lines.Add(line);
        if (FJournal)
            FJournal->LineAppended(index < 0 ? SectionCount() - 1 : index, lines.Count() - 1);
    }
}

// The list is cleared before the lookup, so a missing section gives an empty list and not the
// caller's former content.
void TMemIniFile::GetSectionKeys(std::string_view section, TStringList& list) const {
    list.Clear();
    const int index = FindSection(section);
    if (index < 0) return;
    // This comes before any name is borrowed: the borrowed names point into these buffers and must
    // not outlive them.
    ShareBuffers(list);
    const TSectionLines& slot = FSectionLines[static_cast<std::size_t>(index)];
    const THashedStringList* const read = slot.List();
    if (!read) {
        // Straight from the text: every name is a stretch of it, but those of lines an edit
        // replaced or added.
        ForEachEditedLine(
            Body(static_cast<std::size_t>(index)), FHashComments, slot.Edits(),
            [&](const TStoredLine& line) {
                const std::string_view name =
                    line.Joined() ? line.Name() : NameOfLine(line.Bytes());
                list.AddBorrowed(name.data(), name.size());
            },
            [&](const TSectionEdits::TLine& line) { list.Add(NameOfLine(line.Text.View())); });
        return;
    }
    const THashedStringList& lines = *read;
    list.Reserve(lines.Count());
    for (const TListText& item : lines.FItems) {
        const std::string_view name = NameOfLine(item.View());
        // An owned line's text belongs to the item and goes when the line is edited, so its name
        // is copied. A borrowed line lies in a read buffer that the list now shares, so its name
        // can be borrowed too.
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
    const TSectionLines& slot = FSectionLines[static_cast<std::size_t>(index)];
    if (const THashedStringList* const read = slot.List()) {
        list.Assign(*read);
        ShareBuffers(list);
        return;
    }
    // A section not read in is copied straight from the text, and stays as it is: looking
    // through every section (a search) does not read the whole document in. The lines its edits
    // replaced or added are copied from them.
    list.Clear();
    ShareBuffers(list);
    ForEachEditedLine(
        Body(static_cast<std::size_t>(index)), FHashComments, slot.Edits(),
        [&](const TStoredLine& line) {
            // A joined line has its name and value apart, not as one stretch of the text, so an
            // owned text is put together from them. Any other line is borrowed as it stands.
            list.FItems.push_back(line.Joined()
                                      ? TListText::OwnJoined(line.Name(), line.Value())
                                      : TListText::Borrow(line.First, line.Bytes().size()));
        },
        [&](const TSectionEdits::TLine& line) { list.FItems.push_back(line.Text.Clone()); });
}

// With a journal the section is moved out whole and handed over, so an undo can put the same name,
// lines and origin back. Without one, the three parallel entries are just deleted. A missing
// section is ignored.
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

// Checks each place that can hold text: the text read, a replaced prologue, the names, bodies from
// added texts, edits and read lines. The first invalid stretch settles the answer as false.
bool TMemIniFile::TextsAreUtf8() const {
    if (FEncoding == TFileEncoding::Utf16Le || FEncoding == TFileEncoding::Utf16Be) return true;
    // The whole text read counts, comments and the text before the first section included: a
    // single-byte file whose other bytes are only in its comments is still single-byte text.
    // It also holds every line of the sections not read in.
    if (FText && !FTextAscii && !IsValidUtf8(std::string_view(FText->Data.get(), FText->Size))) {
        return false;
    }
    // Text number 0 means the prologue is the start of the text read, which the check above has
    // covered.
    if (FPrologueText != 0 && !IsValidUtf8(Prologue())) return false;
    for (int i = 0; i < FSectionNames.Count(); ++i) {
        if (!IsValidUtf8(FSectionNames[i])) return false;
        // A body written by SetSectionText counts as the text read does.
        const TSectionOrigin& origin = FOrigins[static_cast<std::size_t>(i)];
        // A made section has no stretch of text behind it, and text 0 is the text read, already
        // checked. Only the section's own stretch of an added text is looked at.
        if (origin.Start != TSectionOrigin::kMade && origin.Text != 0) {
            const char* const text = FTexts[origin.Text].Bytes->Data.get();
            if (!IsValidUtf8(std::string_view(
                    text + origin.Start, static_cast<std::size_t>(origin.End - origin.Start)))) {
                return false;
            }
        }
        const TSectionLines& slot = FSectionLines[static_cast<std::size_t>(i)];
        if (const TSectionEdits* const edits = slot.Edits()) {
            for (const TSectionEdits::TLine& line : edits->Lines()) {
                if (!IsValidUtf8(line.Text.View())) return false;
            }
        }
        const THashedStringList* const lines = slot.List();
        // A section with no list has its lines in a text checked above, or in its edits.
        if (!lines) continue;
        for (int j = 0; j < lines->Count(); ++j) {
            if (!IsValidUtf8((*lines)[j])) return false;
        }
    }
    return true;
}

void TMemIniFile::SetHashComments(bool on) {
    if (on == FHashComments) return;
    // Sections in use keep the lines they were used with: those with edits are read in first.
    for (std::size_t s = 0; s < FSectionLines.size(); ++s) {
        // Lines must run before the flag changes below, or the text would be split by the new
        // comment rule while its edits were made under the old one. Sections with neither edits
        // nor a list are read by the new rule later.
        if (FSectionLines[s].Edits()) Lines(static_cast<int>(s));
    }
    FHashComments = on;
}

void TMemIniFile::EnsureSection(std::string_view section) {
    if (FindSection(section) < 0) AddSection(section);
}

// Lines are written by name, so two lines named "a" end up as one. When erased and section differ,
// lines already in section stay unless a name matches. When they are the same, the section is made
// anew at the end of the document.
void TMemIniFile::ReplaceSectionLines(std::string_view erased, std::string_view section,
                                      const TStringList& lines) {
    EraseSection(erased);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view name = lines.NameOf(i);
        WriteString(section, name, lines.ValueOf(name));
    }
    // WriteString makes the section with its first line; with no lines to write, it has to be made
    // here.
    if (lines.Empty()) EnsureSection(section);
}

void TMemIniFile::RenameSectionAt(int index, std::string_view name) {
    FSectionNames.CheckIndex(index);
    // The comparison is byte for byte, so a change of letter case alone still counts as a rename.
    if (FSectionNames[index] == name) return;
    TListText text = TListText::Own(name);
    // The swap leaves the old name in text, which is then what the journal receives.
    SwapSectionName(index, text);
    if (FJournal) FJournal->SectionRenamed(index, std::move(text));
}

// Turns the section's lines into target with few changes, each recorded on its own. From A B C D E
// to A X E, the prefix and suffix are 1 each; D and C are deleted, then B is replaced by X.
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
    // The limits keep the suffix from overlapping the prefix. For lines A A and target A, the
    // prefix takes the one target line and the suffix stays 0; otherwise that line would be
    // counted twice.
    while (suffix < n - prefix && suffix < m - prefix &&
           lines[n - 1 - suffix] == target[m - 1 - suffix]) {
        ++suffix;
    }
    if (n - prefix - suffix > m - prefix - suffix) {
        // Fewer lines: those after the ones replaced one for one go, the last first.
        for (int line = n - suffix - 1; line >= m - suffix; --line)
            DeleteLineAt(index, line);
    }
    // A line inserted in the middle moves the later texts along. From A C to A B C, C is replaced
    // by B and a new C is added at the end.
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

// The result is a view of the stored line, so copy it before changing or deleting that line.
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

// Removes the line from both the list and the section's origin, which must stay in step for later
// removals to find the right numbers.
void TMemIniFile::DeleteLineAt(int index, int line) {
    THashedStringList& lines = Lines(index);
    lines.CheckIndex(line);
    if (FJournal) {
        std::vector<TListText> texts;
        std::vector<std::uint32_t> numbers;
        bool identity = false;
        // TakeLines does the removal and also gives what an undo needs: the text, the number the
        // line had when read, and whether the origin was still untouched.
        TakeLines(index, line, 1, texts, numbers, identity);
        FJournal->LineRemoved(index, line, std::move(texts.front()), std::move(numbers), identity);
        return;
    }
    lines.Delete(line);
    FOrigins[static_cast<std::size_t>(index)].Remove(static_cast<std::uint32_t>(line), 1, nullptr);
}

// A missing section or key is ignored. The deletion goes through DeleteLineAt, so it is recorded
// like any other.
void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    const int index = FindSection(section);
    if (index < 0) return;
    const int line = Lines(index).IndexOfKey(key);
    if (line >= 0) DeleteLineAt(index, line);
}

// Takes lines out of the record of which read lines remain. Those come first and added ones after,
// so a line at or past the kept count has no number here and changes nothing; taken is then left
// as it was.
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
    // No numbers means the removal took only added lines, so the origin never changed.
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
    // The second argument lets index equal the count, so a section taken from the end can go back
    // there.
    FSectionNames.CheckIndex(index, true);
    FSectionNames.FItems.insert(FSectionNames.FItems.begin() + index, std::move(name));
    // FItems was changed directly, past the list's own methods, so the list must be told before
    // its next lookup.
    FSectionNames.Changed();
    // A null lines is allowed: the section then stays unread, with its origin still telling where
    // its text is.
    FSectionLines.insert(FSectionLines.begin() + index, TSectionLines(std::move(lines)));
    FOrigins.insert(FOrigins.begin() + index, std::move(origin));
}

void TMemIniFile::TakeSection(int index, TListText& name, std::unique_ptr<THashedStringList>& lines,
                              TSectionOrigin& origin) {
    FSectionNames.CheckIndex(index);
    const auto at = static_cast<std::size_t>(index);
    // The journal holds sections with their lines, or with none read: edits are worked in.
    if (FSectionLines[at].Edits()) Lines(index);
    // The name, lines and origin are moved out before the entries are erased, and after any edits
    // are worked in, as that step still needs the section in place.
    name = std::move(FSectionNames.FItems[at]);
    lines = FSectionLines[at].TakeList();
    origin = std::move(FOrigins[at]);
    FSectionNames.Delete(index);
    FSectionLines.erase(FSectionLines.begin() + index);
    FOrigins.erase(FOrigins.begin() + index);
}

void TMemIniFile::InsertLines(int section, int line, std::vector<TListText>& texts,
                              std::vector<std::uint32_t>& numbers, bool identity) {
    THashedStringList& lines = Lines(section);
    // As for sections, line may equal the count, which puts the texts at the end.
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
    // This must be read before Remove, which makes the list. Restore uses it to drop the list
    // again once the same lines are back.
    identity = !origin.Kept;
    origin.Remove(static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(count), &numbers);
}

// The old name comes out in name, so the same call made again undoes the swap; undo and redo can
// share it.
void TMemIniFile::SwapSectionName(int section, TListText& name) {
    FSectionNames.CheckIndex(section);
    // The list is told of the new text while the old one is still in place, so that it can compare
    // the two.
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

// An added text is the prologue as a whole. Otherwise it is the start of the text read, up to
// FPrologueEnd, and it is empty when no text was read.
std::string_view TMemIniFile::Prologue() const {
    if (FPrologueText != 0) {
        const TFileBytes& text = *FTexts[FPrologueText].Bytes;
        return {text.Data.get(), text.Size};
    }
    if (!FText) return {};
    return {FText->Data.get(), static_cast<std::size_t>(FPrologueEnd)};
}

// Keeps bytes as a further text and returns its number, which is never 0. Texts are only appended
// here, so earlier numbers stay good until Clear.
std::uint32_t TMemIniFile::AddText(std::string bytes, std::uint64_t headerSize, bool made) {
    auto buffer = std::make_shared<TFileBytes>();
    buffer->Data = TFileBytes::Allocate(bytes.size() + 1);
    if (!bytes.empty()) std::memcpy(buffer->Data.get(), bytes.data(), bytes.size());
    buffer->Size = bytes.size();
    // The buffer is copied here and moved on the next line; in the other order FBuffers would get
    // an empty pointer and lists handed out would not keep the text alive.
    FBuffers.push_back(buffer);
    FTexts.push_back({std::move(buffer), headerSize, made});
    return static_cast<std::uint32_t>(FTexts.size() - 1);
}

// The former number comes out in text, so calling this again with it undoes the change.
void TMemIniFile::SwapPrologue(std::uint32_t& text) {
    std::swap(FPrologueText, text);
}

// Without reload only the path changes and the document in memory stays. With it, the path is set
// first so that the load uses the new one.
void TMemIniFile::ChangePath(std::string path, bool reload) {
    FPath = std::move(path);
    if (reload) LoadFile();
}
