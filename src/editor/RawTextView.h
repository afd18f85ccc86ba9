#pragma once
// TRawTextView: the raw text view of one section (the window's mmo1). It shows the section's
// stored lines as "name=value" text, or, while the layout is kept, the section's own stretch of
// the file, coloured; and it tells what its typed text asks of the document (TRawWrite), which
// the window carries out as one undo step. A section too large for a text control to lay out in
// a moment is not loaded: the view says so, read-only, and nothing is written back from it.

#include <QPlainTextEdit>
#include <cstddef>
#include <string>

#include "ini/StringList.h"
#include "platform/qt/TextCodec.h"

class TIniHighlighter;
class TMemIniFile;

// What writing the raw text back changes in the document.
struct TRawWrite {
    enum class TKind {
        None,     // the text leaves the document as it is
        OwnText,  // the section's own text is replaced (its stretch of the file, in place)
        LinesAt,  // the section keeps its place; its lines become Lines
        Replace,  // the section is written anew, last in the document, with Lines
    };
    TKind Kind = TKind::None;
    std::string Section;
    int Index = -1;
    std::string Text;
    TStringList Lines;

    // Makes the change in document.
    void Apply(TMemIniFile& document) const;
};

class TRawTextView final : public QPlainTextEdit {
    Q_OBJECT

public:
    // The largest section the view loads (bytes of its lines, each with its line break), and its
    // longest line: beyond them laying out the text freezes the window (Qt lays out a whole line
    // at once, and takes seconds for a line of millions of characters or a million lines).
    static constexpr std::size_t kMaxBytes = std::size_t{2} << 20;
    static constexpr std::size_t kMaxLineBytes = std::size_t{256} << 10;

    explicit TRawTextView(QWidget* parent = nullptr);

    // Shows section name of document in the characters of mode: its own text (coloured) when
    // ownText, else its stored lines. The typed-text state starts unmodified.
    void ShowSection(const TMemIniFile& document, const std::string& name, bool ownText,
                     TTextMode mode);
    // Shows nothing, read-only.
    void ShowNothing(bool coloured);

    // The section whose text the view holds (by name, as the document finds sections); none
    // while nothing or a too-large section is shown.
    bool HasSection() const { return FHasSection; }
    const std::string& Section() const { return FSection; }
    // The section shown was renamed.
    void RenameSection(const std::string& from, const std::string& to);

    // What the typed text asks of document (keepLayout: edits change only their own lines).
    TRawWrite PlanWriteBack(const TMemIniFile& document, bool keepLayout) const;
    // The typed lines as bytes; a final line break ends the last line.
    TStringList Lines() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void UpdateColors(bool on, bool hashComments);

    TIniHighlighter* FHighlighter;
    TTextMode FMode = TTextMode::Utf8;
    bool FHasSection = false;
    std::string FSection;
    // The view shows the section's own text, and that text ended with a line end (written back
    // after the last typed line).
    bool FOwnText = false;
    bool FEndsWithBreak = false;
};
