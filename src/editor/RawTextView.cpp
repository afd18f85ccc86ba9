#include "editor/RawTextView.h"

#include <QEvent>
#include <QTextBlock>
#include <algorithm>

#include "editor/IniHighlighter.h"
#include "ini/MemIniFile.h"
#include "ini/SectionLayout.h"

namespace {

bool SameLines(const TStringList& a, const TStringList& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The lines that writing lines back into section stores, by the name/value rule.
TStringList StoredLines(const std::string& section, const TStringList& lines) {
    TMemIniFile written("");
    written.ReplaceSectionLines(section, section, lines);
    TStringList stored;
    written.GetSectionLines(section, stored);
    return stored;
}

}  // namespace

void TRawWrite::Apply(TMemIniFile& document) const {
    switch (Kind) {
        case TKind::None:
            break;
        case TKind::OwnText:
            document.SetSectionText(Index, Text);
            break;
        case TKind::LinesAt:
            document.SetSectionLinesAt(Index, Lines);
            break;
        case TKind::Replace:
            // An emptied view leaves the section in the document, empty.
            document.ReplaceSectionLines(Section, Section, Lines);
            break;
    }
}

TRawTextView::TRawTextView(QWidget* parent)
    : QPlainTextEdit(parent), FHighlighter(new TIniHighlighter(nullptr)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    FHighlighter->setParent(this);
}

void TRawTextView::UpdateColors(bool on, bool hashComments) {
    QTextDocument* wanted = on ? document() : nullptr;
    FHighlighter->SetHashComments(hashComments);
    FHighlighter->SetColors(palette().color(QPalette::Base), palette().color(QPalette::Text));
    if (FHighlighter->document() != wanted) FHighlighter->setDocument(wanted);
}

void TRawTextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // A theme change: the colours follow the new background.
    if (event->type() == QEvent::PaletteChange && FHighlighter->document()) {
        FHighlighter->SetColors(palette().color(QPalette::Base), palette().color(QPalette::Text));
    }
}

void TRawTextView::ShowNothing(bool coloured) {
    UpdateColors(coloured, false);
    clear();
    setReadOnly(true);
    FHasSection = false;
    FSection.clear();
    FOwnText = false;
    document()->setModified(false);
}

void TRawTextView::ShowSection(const TMemIniFile& doc, const std::string& name, bool ownText,
                               TTextMode mode) {
    UpdateColors(ownText, doc.HashComments());
    FMode = mode;
    FOwnText = ownText;
    std::string text;
    int lineCount = 0;
    std::size_t longest = 0;
    if (ownText) {
        const TSectionLayout layout = doc.SectionLayout(doc.SectionIndex(name));
        const std::string_view body = std::string_view(layout.Text).substr(layout.BodyBegin);
        // The body's last line end is the end of its last line, not an empty line after it.
        FEndsWithBreak = body.ends_with('\n') || body.ends_with('\r');
        text.reserve(body.size());
        for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
            if (i > 0) text += '\n';
            text.append(layout.LineText(i));
            longest = std::max(longest, layout.Lines[i].Size);
        }
        lineCount = static_cast<int>(layout.Lines.size());
    } else {
        TStringList lines;
        doc.GetSectionLines(name, lines);
        for (int i = 0; i < lines.Count(); ++i) {
            if (i > 0) text += '\n';
            text.append(lines[i]);
            longest = std::max(longest, lines[i].size());
        }
        lineCount = lines.Count();
    }
    const std::size_t total = text.size() + (lineCount > 0 ? 1 : 0);
    if (total > kMaxBytes || longest > kMaxLineBytes) {
        setPlainText(QString("This section is too large for the raw text view.\n\n"
                             "Lines: %L1\nBytes: %L2\nLongest line: %L3 bytes\n\n"
                             "Switch back to the grid to edit it.")
                         .arg(lineCount)
                         .arg(static_cast<qulonglong>(total))
                         .arg(static_cast<qulonglong>(longest)));
        setReadOnly(true);
        FHasSection = false;
        FSection.clear();
    } else {
        setPlainText(ToDisplay(text, mode));
        setReadOnly(false);
        FHasSection = true;
        FSection = name;
    }
    document()->setModified(false);
}

void TRawTextView::RenameSection(const std::string& from, const std::string& to) {
    if (FHasSection && FSection == from) FSection = to;
}

TStringList TRawTextView::Lines() const {
    TStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        lines.Add(FromDisplay(block.text(), FMode));
    }
    // A final line break ends the last line; it does not start an empty one.
    if (!lines.Empty() && lines[lines.Count() - 1].empty()) lines.Delete(lines.Count() - 1);
    return lines;
}

TRawWrite TRawTextView::PlanWriteBack(const TMemIniFile& doc, bool keepLayout) const {
    TRawWrite write;
    if (!FHasSection) return write;
    write.Section = FSection;
    write.Index = doc.SectionIndex(FSection);
    if (FOwnText && write.Index >= 0) {
        // The section's own text as typed takes the place of its stretch of the file, in the
        // file's line ends; typed header lines start sections of their own after it.
        const std::string_view lineEnd = doc.LineEnd();
        const QStringList typedLines = toPlainText().split('\n');
        for (qsizetype i = 0; i < typedLines.size(); ++i) {
            if (i > 0) write.Text.append(lineEnd);
            write.Text += FromDisplay(typedLines[i], FMode);
        }
        if (!write.Text.empty() && FEndsWithBreak) write.Text.append(lineEnd);
        const TSectionLayout layout = doc.SectionLayout(write.Index);
        if (std::string_view(layout.Text).substr(layout.BodyBegin) != write.Text) {
            write.Kind = TRawWrite::TKind::OwnText;
        }
        return write;
    }
    const TStringList lines = Lines();
    TStringList before;
    doc.GetSectionLines(FSection, before);
    if (keepLayout && write.Index >= 0) {
        // Keeping the layout, the section keeps its place and only the lines that differ from
        // what the typed lines store change.
        write.Lines = StoredLines(FSection, lines);
        if (!SameLines(before, write.Lines)) write.Kind = TRawWrite::TKind::LinesAt;
        return write;
    }
    // Writing the lines back changes nothing when the section is the last one, named so, and
    // holds exactly the lines that would be stored. (Writing them anyway would also drop the
    // section's place in the text read, which keep-layout saving writes from.)
    const bool last = write.Index >= 0 && write.Index == doc.SectionCount() - 1 &&
                      doc.SectionName(write.Index) == FSection;
    if (!last || !SameLines(before, StoredLines(FSection, lines))) {
        write.Kind = TRawWrite::TKind::Replace;
        write.Lines = lines;
    }
    return write;
}
