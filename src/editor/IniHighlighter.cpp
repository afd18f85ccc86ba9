// Colours of the raw text view.
#include "editor/IniHighlighter.h"

#include <QPalette>

TIniHighlighter::TIniHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    const QPalette palette;
    SetColors(palette.color(QPalette::Base), palette.color(QPalette::Text));
}

void TIniHighlighter::SetHashComments(bool on) {
    if (FHashComments == on) return;
    FHashComments = on;
    rehighlight();
}

void TIniHighlighter::SetColors(const QColor& base, const QColor& text) {
    // The same background and text: the colours are already these.
    if (FBase.isValid() && base == FBase && text == FText) return;
    FBase = base;
    FText = text;
    // The same hues on either background: darker ones on a light background, lighter ones on a
    // dark one, so that each stays readable against it.
    const bool dark = base.lightnessF() < 0.5;
    const auto color = [dark](const char* light, const char* onDark) {
        return QColor(QString::fromLatin1(dark ? onDark : light));
    };
    FHeader = QTextCharFormat();
    FHeader.setForeground(color("#1a4fa0", "#8ab4f8"));
    FHeader.setFontWeight(QFont::Bold);
    FKey = QTextCharFormat();
    FKey.setForeground(color("#8a2a0a", "#f2a477"));
    FEquals = QTextCharFormat();
    FEquals.setForeground(color("#6b6b6b", "#a8a8a8"));
    FValue = QTextCharFormat();
    FValue.setForeground(text);
    FComment = QTextCharFormat();
    FComment.setForeground(color("#2e6b30", "#8fcf8a"));
    FComment.setFontItalic(true);
    rehighlight();
}

void TIniHighlighter::highlightBlock(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    if (first == text.size()) return;
    const QChar lead = text[first];
    const auto length = text.size() - first;
    if (lead == ';' || (FHashComments && lead == '#')) {
        setFormat(static_cast<int>(first), static_cast<int>(length), FComment);
        return;
    }
    if (lead == '[') {
        setFormat(static_cast<int>(first), static_cast<int>(length), FHeader);
        return;
    }
    const qsizetype equals = text.indexOf('=', first);
    if (equals < 0) {
        // A line without "=": all of it stands where a key would.
        setFormat(static_cast<int>(first), static_cast<int>(length), FKey);
        return;
    }
    setFormat(static_cast<int>(first), static_cast<int>(equals - first), FKey);
    setFormat(static_cast<int>(equals), 1, FEquals);
    setFormat(static_cast<int>(equals + 1), static_cast<int>(text.size() - equals - 1), FValue);
}
