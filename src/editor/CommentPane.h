#pragma once
// TCommentPane: the pane under the grid (the window's mmoComments) that shows the comment lines
// directly above the selected entry, markers stripped, and takes typed text for them. It
// remembers which comment it shows (section, body line, document version), so that typed text
// goes back to those lines only while the document is unchanged.

#include <QPlainTextEdit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/TextCodec.h"

class TMemIniFile;

// Typed text for the comment above body line Body of section Index (-1: above the header).
struct TCommentEdit {
    int Index = -1;
    int Body = -1;
    std::vector<std::string> Lines;
};

class TCommentPane final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TCommentPane(QWidget* parent = nullptr);

    // Shows the comment above body line body of section index of document (at version), in the
    // characters of mode; typing under way (focus and changed text) is not replaced.
    void ShowComment(const TMemIniFile& document, int index, int body, std::uint64_t version,
                     TTextMode mode);
    // Shows no comment, read-only (an added row not in the file yet has none of its own).
    void ShowNone();
    // Forgets the comment shown: typed text is not written anywhere.
    void Forget() { FIndex = -1; }

    // The typed text, when it changes the comment shown in document (still at version); the
    // pane then forgets it. Nothing when no text was typed, the document changed meanwhile, or
    // the lines are the ones there.
    bool TakeEdit(const TMemIniFile& document, std::uint64_t version, TCommentEdit& edit);

    // Follows the editor's font: four lines high.
    void SetEditorFont(const QFont& font);

private:
    TTextMode FMode = TTextMode::Utf8;
    int FIndex = -1;
    int FBody = -1;
    std::uint64_t FVersion = 0;
};
