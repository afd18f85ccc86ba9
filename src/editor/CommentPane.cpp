/*
 * Shows the comment above one entry for editing and hands a changed text back as a TCommentEdit.
 * ShowComment stores the entry's index, body, version and text mode; TakeEdit relies on them and
 * on the document's modified flag to decide whether there is an edit to apply. A negative FIndex
 * means no entry is shown.
 */
#include "editor/CommentPane.h"

#include <QTextBlock>

#include "ini/MemIniFile.h"

TCommentPane::TCommentPane(QWidget* parent) : QPlainTextEdit(parent) {
    setAccessibleName(QStringLiteral("Comments"));
    setPlaceholderText(QStringLiteral("No comment above this entry"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    SetEditorFont(font());
}

void TCommentPane::SetEditorFont(const QFont& font) {
    setFont(font);
    // Room for four lines: a line spacing of 15 gives 70 pixels.
    setFixedHeight(QFontMetrics(font).lineSpacing() * 4 + 10);
}

void TCommentPane::ShowNone() {
    FIndex = -1;
    clear();
    setReadOnly(true);
    document()->setModified(false);
}

void TCommentPane::ShowComment(const TMemIniFile& doc, int index, int body, std::uint64_t version,
                               TTextMode mode) {
    // Text being typed is not overwritten by a refresh; the stored index and version stay with it.
    if (hasFocus() && document()->isModified()) return;
    FMode = mode;
    const std::vector<std::string> lines = doc.CommentAbove(index, body);
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += ToDisplay(lines[i], mode);
    }
    setPlainText(text);
    setReadOnly(false);
    document()->setModified(false);
    FIndex = index;
    FBody = body;
    FVersion = version;
}

bool TCommentPane::TakeEdit(const TMemIniFile& doc, std::uint64_t version, TCommentEdit& edit) {
    if (!document()->isModified() || FIndex < 0) return false;
    // Cleared before the checks below, so a rejected edit is not offered again.
    document()->setModified(false);
    // In another version the stored index may mean a different entry.
    if (FVersion != version) return false;
    std::vector<std::string> lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.push_back(FromDisplay(block.text(), FMode));
    // An empty QTextDocument still has one block, which would otherwise count as one blank comment
    // line.
    if (lines.size() == 1 && lines.front().empty()) lines.clear();
    if (lines == doc.CommentAbove(FIndex, FBody)) return false;
    edit = {FIndex, FBody, std::move(lines)};
    // Blocks further edits until ShowComment supplies a current index.
    FIndex = -1;
    return true;
}
