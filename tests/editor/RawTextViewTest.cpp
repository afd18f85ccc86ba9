// The raw text view without a main window: what it shows of a section, and what its typed text
// asks of the document (nothing, the section's own text in the file's line ends, its lines in
// place, or the section written anew), applied and compared byte for byte.

#include <QTest>
#include <string>

#include "editor/RawTextView.h"
#include "ini/MemIniFile.h"
#include "support/TestFiles.h"

namespace {

// The line ends are CRLF, "k = 1" has spaces round the "=", and a comment and a blank line sit
// between the entries, so a write that normalises any of these shows up as a byte difference.
const std::string kText = "[A]\r\n; note\r\nk = 1\r\n\r\n[B]\r\nx=y\r\n";

// The layout flag is set before the text is loaded. With it off, the rows below expect the comment
// and the spaces round "=" to be gone and a blank line after each section.
void Read(TMemIniFile& document, std::string_view text, bool keepLayout = true) {
    document.SetKeepLayout(keepLayout);
    document.LoadFromText(text);
}

}  // namespace

class RawTextViewTest : public QObject {
    Q_OBJECT

private slots:
    void ShowsOwnTextOrStoredLines() {
        TMemIniFile document("");
        Read(document, kText);
        TRawTextView view;
        view.ShowSection(document, "A", true, TTextMode::Utf8);
        // The view holds "\n" where the file has CRLF. The line end of the section's last line is
        // left out, so the closing "\n" here stands for the blank line before [B].
        QCOMPARE(view.toPlainText(), QString("; note\nk = 1\n"));
        QVERIFY(view.HasSection());
        QVERIFY(!view.isReadOnly());
        view.ShowSection(document, "A", false, TTextMode::Utf8);
        QCOMPARE(view.toPlainText(), QString("k=1"));
        // No document is passed, so this changes just the name the view remembers for its section.
        view.RenameSection("A", "C");
        QCOMPARE(view.Section(), std::string("C"));
        view.ShowNothing(false);
        QVERIFY(!view.HasSection());
        QVERIFY(view.isReadOnly());
    }

    void WriteBack_data() {
        QTest::addColumn<bool>("ownText");
        QTest::addColumn<bool>("keepLayout");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("after");
        using K = TRawWrite::TKind;
        QTest::newRow("own text untouched") << true << true << "A"
                                            << "; note\nk = 1\n"
                                            << int(K::None) << QString::fromStdString(kText);
        // A header typed into the section becomes a section of its own: [N] lands between [A] and
        // [B]. The typed "\n" comes out as CRLF, and the empty last line is again the blank line
        // before [B].
        QTest::newRow("own text edited, file's line ends")
            << true << true << "A"
            << "; note\nk = 2\n[N]\nn=1\n"
            << int(K::OwnText) << "[A]\r\n; note\r\nk = 2\r\n[N]\r\nn=1\r\n\r\n[B]\r\nx=y\r\n";
        QTest::newRow("lines in place, same")
            << false << true << "A"
            << "k=1" << int(K::None) << QString::fromStdString(kText);
        // "k=3" was typed without spaces but is stored as "k = 3", in the style of the old line.
        // The new key z takes that style too and goes in before the blank line.
        QTest::newRow("lines in place, changed")
            << false << true << "A"
            << "k=3\nz=4" << int(K::LinesAt)
            << "[A]\r\n; note\r\nk = 3\r\nz = 4\r\n\r\n[B]\r\nx=y\r\n";
        // The empty line at the end of the typed text does not count as a change.
        QTest::newRow("last section, same lines")
            << false << false << "B"
            << "x=y\n"
            << int(K::None) << "[A]\r\nk=1\r\n\r\n[B]\r\nx=y\r\n\r\n";
        // The typed lines equal the stored ones, yet the plan is Replace: writing [A] anew moves
        // it behind [B]. The row above, for the section already last, needs no write.
        QTest::newRow("not the last section, written anew")
            << false << false << "A"
            << "k=1" << int(K::Replace) << "[B]\r\nx=y\r\n\r\n[A]\r\nk=1\r\n\r\n";
        QTest::newRow("emptied, the section stays")
            << false << false << "B"
            << "" << int(K::Replace) << "[A]\r\nk=1\r\n\r\n[B]\r\n\r\n";
    }
    void WriteBack() {
        QFETCH(bool, ownText);
        QFETCH(bool, keepLayout);
        QFETCH(QString, section);
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, after);
        TMemIniFile document("");
        Read(document, kText, keepLayout);
        TRawTextView view;
        view.ShowSection(document, section.toStdString(), ownText, TTextMode::Utf8);
        view.setPlainText(typed);
        const TRawWrite write = view.PlanWriteBack(document, keepLayout);
        // The kind is compared as well as the bytes, because a needless write could produce the
        // same bytes as None.
        QCOMPARE(int(write.Kind), kind);
        // Apply also runs for None, where the bytes must come out as they were loaded.
        write.Apply(document);
        QCOMPARE(QString::fromStdString(document.SaveToText()), after);
    }

    // A section beyond the view's limits is described, read-only, and never written back.
    void LargeSectionIsNotLoaded() {
        std::string text = "[Big]\n";
        // Each line adds 1005 bytes (4 for "key=", 1000 for the value, 1 for the line end), so the
        // loop stops at most that far above the limit.
        while (text.size() <= TRawTextView::kMaxBytes)
            text += "key=" + std::string(1000, 'v') + "\n";
        TMemIniFile document("");
        Read(document, text);
        TRawTextView view;
        view.ShowSection(document, "Big", false, TTextMode::Utf8);
        QVERIFY(view.isReadOnly());
        QVERIFY(!view.HasSection());
        QVERIFY(view.toPlainText().startsWith("This section is too large for the raw text view."));
        // The view now holds the message instead of the section's lines. Any other kind would put
        // that message into the document.
        QCOMPARE(int(view.PlanWriteBack(document, false).Kind), int(TRawWrite::TKind::None));
    }
};

QTEST_MAIN(RawTextViewTest)
#include "RawTextViewTest.moc"
