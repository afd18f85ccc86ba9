#pragma once
// TIniHighlighter: colours INI text in the raw text view: section headers, keys, the "=",
// values and comment lines, each in a colour of its own that reads well on the view's own
// background (light or dark theme). Lines starting with "#" are comments when HashComments is
// on, as lines starting with ";" always are.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TIniHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit TIniHighlighter(QTextDocument* document);

    void SetHashComments(bool on);
    // Picks the colours for a view whose background is base and whose text is text.
    void SetColors(const QColor& base, const QColor& text);

    const QTextCharFormat& HeaderFormat() const { return FHeader; }
    const QTextCharFormat& KeyFormat() const { return FKey; }
    const QTextCharFormat& EqualsFormat() const { return FEquals; }
    const QTextCharFormat& ValueFormat() const { return FValue; }
    const QTextCharFormat& CommentFormat() const { return FComment; }

protected:
    void highlightBlock(const QString& text) override;

private:
    bool FHashComments = false;
    QColor FBase;
    QColor FText;
    QTextCharFormat FHeader;
    QTextCharFormat FKey;
    QTextCharFormat FEquals;
    QTextCharFormat FValue;
    QTextCharFormat FComment;
};
