// The raw text view's colours: which part of each kind of line gets which colour, "#" lines
// as comments only when asked, and colours that keep their contrast on a light and on a dark
// background.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

#include "editor/IniHighlighter.h"

namespace {

// The parts of a line: a letter per character for the format it got ("h" header, "k" key,
// "=" equals, "v" value, "c" comment, "." none).
QString ColourKinds(const TIniHighlighter& highlighter, const QTextBlock& block) {
    // Starts with a "." for every character, so whatever no range covers stays marked as
    // uncoloured.
    QString parts(block.text().size(), '.');
    // A highlighter puts its colours into the block's layout as extra ranges and leaves the
    // document's own character formats alone, so they have to be read from there.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // A "?" that survives the comparisons means a range with an unknown format, and makes the
        // test fail visibly. The last match wins, so two kinds with equal formats would show as
        // the later one.
        QChar kind = '?';
        if (range.format == highlighter.HeaderFormat()) kind = 'h';
        if (range.format == highlighter.KeyFormat()) kind = 'k';
        if (range.format == highlighter.EqualsFormat()) kind = '=';
        if (range.format == highlighter.ValueFormat()) kind = 'v';
        if (range.format == highlighter.CommentFormat()) kind = 'c';
        for (int i = range.start; i < range.start + range.length; ++i)
            parts[i] = kind;
    }
    return parts;
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. Black
// gives 0 and white 1.
double Luminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// The order of the colours does not matter, as the lighter one is always divided by the darker.
// Black and white give 1.05 / 0.05 = 21, equal colours give 1.
double Contrast(const QColor& a, const QColor& b) {
    const double x = Luminance(a);
    const double y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace

class IniHighlighterTest : public QObject {
    Q_OBJECT

private slots:
    void eachPartGetsItsColour_data() {
        QTest::addColumn<bool>("hash");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("parts");
        // Blanks around "=" belong to its neighbours: "port " makes five k and " 80" three v.
        QTest::newRow("entry") << false << "port = 80"
                               << "kkkkk=vvv";
        QTest::newRow("header") << false << "  [mysqld]"
                                << "..hhhhhhhh";
        QTest::newRow("comment") << false << " ;extension=curl"
                                 << ".ccccccccccccccc";
        QTest::newRow("hash off") << false << "# a=b"
                                  << "kkk=v";
        // The same line as in the row before, so the hash switch alone decides between an entry
        // and a comment.
        QTest::newRow("hash on") << true << "# a=b"
                                 << "ccccc";
        QTest::newRow("no equals") << false << "!includedir /x"
                                   << "kkkkkkkkkkkkkk";
        QTest::newRow("blank") << false << "   "
                               << "...";
        // Only the first "=" separates; the second is part of the value.
        QTest::newRow("value with =") << false << "a=b=c"
                                      << "k=vvv";
    }
    void eachPartGetsItsColour() {
        QFETCH(bool, hash);
        QFETCH(QString, line);
        QFETCH(QString, parts);
        QPlainTextEdit edit;
        TIniHighlighter highlighter(edit.document());
        highlighter.SetHashComments(hash);
        // Runs whatever the highlighter has queued on the event loop before the text comes in. The
        // colours are read right after setPlainText, with no further event processing.
        QCoreApplication::processEvents();
        edit.setPlainText(line);
        QCOMPARE(ColourKinds(highlighter, edit.document()->firstBlock()), parts);
    }

    // Turning "#" comments on colours the text shown again.
    void hashCommentsRecolourTheText() {
        QPlainTextEdit edit;
        TIniHighlighter highlighter(edit.document());
        QCoreApplication::processEvents();
        edit.setPlainText("# port = 3306");
        QCOMPARE(ColourKinds(highlighter, edit.document()->firstBlock()).front(), QChar('k'));
        highlighter.SetHashComments(true);
        // No events are processed after the switch, so the recolouring has to happen inside
        // SetHashComments. All 13 characters must turn, not just the "#".
        QCOMPARE(ColourKinds(highlighter, edit.document()->firstBlock()), QString(13, 'c'));
    }

    void coloursReadOnLightAndDarkBackgrounds_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor("#ffffff") << QColor("#000000");
        QTest::newRow("dark") << QColor("#1e1e1e") << QColor("#e6e6e6");
    }
    void coloursReadOnLightAndDarkBackgrounds() {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QTextDocument document;
        TIniHighlighter highlighter(&document);
        highlighter.SetColors(base, text);
        // Pointers to the highlighter's own formats, valid as long as it lives. The equals sign is
        // left out because it has a lower limit, checked after the loop.
        for (const QTextCharFormat* format :
             {&highlighter.HeaderFormat(), &highlighter.KeyFormat(), &highlighter.ValueFormat(),
              &highlighter.CommentFormat()}) {
            const double contrast = Contrast(format->foreground().color(), base);
            // 4.5 is WCAG's minimum for normal text. A failure prints the ratio reached.
            QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        }
        QVERIFY(Contrast(highlighter.EqualsFormat().foreground().color(), base) >= 3.0);
    }
};

QTEST_MAIN(IniHighlighterTest)
#include "IniHighlighterTest.moc"
