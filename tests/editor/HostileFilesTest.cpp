// Files no INI editor expects: random binary bytes, NUL bytes, a 10 MB line, 100,000 empty
// sections, bytes that are not UTF-8. The window opens, shows, edits, searches and saves them;
// every byte it did not edit comes back in the editor's format.

#include <QTest>
#include <random>

#include "PaneDriver.h"
#include "editor/RawTextView.h"

namespace {

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    // Some headers and separators, so that sections and entries come out of the noise.
    for (std::size_t at = 0; at + 8 < size; at += 997)
        bytes.replace(at, 7, "\n[s]\nk=");
    return bytes;
}

// About bytes of ten-entry sections, some names and values not UTF-8.
std::string ManySections(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 1024);
    for (int i = 0; text.size() < bytes; ++i) {
        text += "[section " + std::to_string(i) + (i % 100 == 0 ? "\xE9]\n" : "]\n");
        for (int k = 0; k < 10; ++k)
            text += "key" + std::to_string(k) + " = value of entry " + std::to_string(k) +
                    " in section " + std::to_string(i) + (k == 9 ? "\xFF\n" : "\n");
    }
    return text;
}

std::string EmptySections(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "[s" + std::to_string(i) + "]\n";
    return bytes;
}

// The bytes the engine writes for input, after the optional edit.
std::string Expected(const std::string& input, const std::string& section, const std::string& key,
                     const std::string& value) {
    TMemIniFile document("");
    document.LoadFromText(input);
    if (!value.empty()) document.WriteString(section, key, value);
    return document.SaveToText();
}

}  // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

private slots:
    // The third status panel names the file's encoding and line end.
    void theStatusBarShowsTheFilesForm_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("form");
        QTest::newRow("UTF-8, LF") << QByteArray("[S]\nk=v\n") << "UTF-8, LF";
        QTest::newRow("no line end") << QByteArray("[S]") << "UTF-8, CR LF";
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[S]\r\n") << "UTF-8 BOM, CR LF";
        QTest::newRow("Windows-1252") << QByteArray("[S]\rk=\xE9\r") << "Windows-1252, CR";
        QTest::newRow("UTF-16 LE")
            << QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0", 12) << "UTF-16 LE, CR LF";
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0[\0\xE9\0]\0\n", 10) << "UTF-16 BE, LF";
    }
    void theStatusBarShowsTheFilesForm() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, form);
        TPaneDriver d;
        d.OpenText("form.ini", bytes.toStdString());
        QCOMPARE(d.Window().StatusText(2), form);
    }

    // With "Keep comments and layout" on, a save changes only the edited line.
    void keepLayoutSaveChangesOnlyTheEditedLine() {
        TPaneDriver d;
        const std::string path =
            d.OpenText("form.ini", "; settings\n[Window]\n  left = 10\n\n; size\ntop = 20\n");
        IniOptions->KeepLayout = true;
        d.EditCell(1, 1, "15");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Down);
        QVERIFY(d.Title().startsWith('*'));
        QTest::keyClick(d.KeyTarget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!d.Title().startsWith('*'));
        QCOMPARE(ReadBytes(path),
                 std::string("; settings\n[Window]\n  left = 15\n\n; size\ntop = 20\n"));
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    void theWindowOpensSearchesAndSavesEveryByte_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("editFirstValue");
        QTest::newRow("random binary bytes")
            << QByteArray::fromStdString(RandomBytes(256 * 1024, 7)) << false;
        QTest::newRow("NUL bytes")
            << QByteArray::fromStdString(std::string("[S\0x]\nk\0ey=v\0al\nz=\0\n", 20)) << true;
        QTest::newRow("one 10 MB line")
            << QByteArray::fromStdString("[S]\nk=" + std::string(10 << 20, 'x')) << false;
        QTest::newRow("100 MB") << QByteArray::fromStdString(ManySections(100 << 20)) << true;
        QTest::newRow("100,000 empty sections")
            << QByteArray::fromStdString(EmptySections(100000)) << false;
        QTest::newRow("not UTF-8")
            << QByteArray::fromStdString(
                   "[Caf\xE9]\nna\xEFve=\xE9t\xE9\xFF\n[\xFF\xFE]\nk=\x80\x81\x8D\x90\n")
            << true;
    }
    void theWindowOpensSearchesAndSavesEveryByte() {
        QFETCH(QByteArray, input);
        QFETCH(bool, editFirstValue);
        const std::string bytes = input.toStdString();
        TPaneDriver d;
        const std::string path = d.OpenText("hostile.ini", bytes);
        QCOMPARE(d.Document().SaveToText(), Expected(bytes, {}, {}, {}));

        std::string section;
        std::string key;
        std::string value;
        if (editFirstValue) {
            section = d.Window().Sections().Strings(0);
            key = d.Grid()->Keys(1);
            value = "edited";
            d.EditCell(1, 1, "edited");
            d.Key(Qt::Key_Return);
            d.Key(Qt::Key_Down);
            QVERIFY(d.Title().startsWith('*'));
        }

        d.Find("no such text anywhere");
        QCOMPARE(d.Status(), QString("Search for [no such text anywhere] not found."));

        QTest::keyClick(d.KeyTarget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!d.Title().startsWith('*'));
        QCOMPARE(ReadBytes(path), Expected(bytes, section, key, value));
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    // Qt lays out a whole line at once and takes seconds for millions of characters: a section
    // that large is not loaded into the raw text view, which says so and writes nothing back.
    void theRawTextViewDeclinesASectionTooLargeToShowAtOnce_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("loaded");
        const std::size_t maxLine = TRawTextView::kMaxLineBytes;
        const std::size_t maxBytes = TRawTextView::kMaxBytes;
        // "k=" and the line break count towards the section's bytes.
        const auto line = [](std::size_t bytes) {
            return "k=" + std::string(bytes - 2, 'x') + "\n";
        };
        const auto lines = [](std::size_t bytes) {
            std::string text;
            for (int i = 0; text.size() < bytes; ++i)
                text += "key" + std::to_string(i) + "=v\n";
            text.resize(bytes - 1);
            return text + "\n";
        };
        const auto row = [](const char* tag, const std::string& text, bool loaded) {
            QTest::newRow(tag) << QByteArray::fromStdString(text) << loaded;
        };
        row("a 10 MB line", line(10 << 20), false);
        row("the longest line loaded", line(maxLine), true);
        row("one byte more", line(maxLine + 1), false);
        row("the most bytes loaded", lines(maxBytes), true);
        row("one byte more of lines", lines(maxBytes + 1), false);
    }
    void theRawTextViewDeclinesASectionTooLargeToShowAtOnce() {
        QFETCH(QByteArray, section);
        QFETCH(bool, loaded);
        TPaneDriver d;
        const std::string text = "[Small]\na=1\n[Big]\n" + section.toStdString();
        const std::string path = d.OpenText("big.ini", text);
        const std::string before = d.Document().SaveToText();
        d.ClickSection(1);
        const TLines rows = d.Rows();
        d.SwitchEditor();
        QVERIFY(d.Memo()->isVisible());
        QCOMPARE(d.Memo()->isReadOnly(), !loaded);
        QCOMPARE(d.MemoText().startsWith("This section is too large for the raw text view"),
                 !loaded);
        if (loaded) {
            QCOMPARE(d.MemoText().toStdString() + "\n", section.toStdString());
            return;
        }
        d.Memo()->setFocus();
        d.Type("typed");
        d.SwitchEditor();
        QVERIFY(!d.Window().Modified());
        QCOMPARE(d.Rows(), rows);
        QCOMPARE(d.Document().SaveToText(), before);

        // A small section shown while in the raw text view loads as usual, a large one does not.
        d.SwitchEditor();
        d.ClickSection(0);
        QCOMPARE(d.MemoText(), QString("a=1"));
        QVERIFY(!d.Memo()->isReadOnly());
        d.ClickSection(1);
        QVERIFY(d.Memo()->isReadOnly());
        d.SwitchEditor();
        QVERIFY(!d.Window().Modified());
        QCOMPARE(ReadBytes(path), text);
    }

    // A section name and a search result of megabytes: the list and the status panel show their
    // start (laying out the whole text froze the window for 8 s at opening and 15 s at a find),
    // the caption editor and the document keep every byte.
    void aHugeNameAndAFoundHugeValueShowCut() {
        TPaneDriver d;
        const std::string name = std::string(1 << 20, 'n') + "z";
        const std::string value = std::string(1 << 20, 'v') + "z";
        const std::string path = d.OpenText("huge.ini", "[" + name + "]\nk=" + value + "\n");
        const QModelIndex item = d.List()->model()->index(0, 0);
        const QString shown = d.List()->model()->data(item, Qt::DisplayRole).toString();
        QCOMPARE(shown, QString(kShownTextLimit, 'n') + QChar(0x2026));
        QCOMPARE(d.List()->model()->data(item, Qt::EditRole).toString().size(), 1 << 20 | 1);

        d.Find("vz");
        QCOMPARE(d.Status(),
                 ("Found [vz] in " + QString(kShownTextLimit - 14, 'v')) + QChar(0x2026));
        QCOMPARE(d.Sections(), TLines({QString::fromStdString(name)}));
        QTest::keyClick(d.KeyTarget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(path), "[" + name + "]\r\nk=" + value + "\r\n\r\n");
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    void aLongValueShowsCutButIsEditedWhole() {
        TPaneDriver d;
        d.OpenText("long.ini", "[S]\nk=" + std::string(100000, 'x') + "y\n");
        const QModelIndex value = d.Grid()->model()->index(0, 1);
        const QString shown = d.Grid()->model()->data(value, Qt::DisplayRole).toString();
        QVERIFY(shown.size() < 5000);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        const QString whole = d.Grid()->model()->data(value, Qt::EditRole).toString();
        QCOMPARE(whole.size(), 100001);
        QVERIFY(whole.endsWith('y'));
    }
};

QTEST_MAIN(HostileFilesTest)
#include "HostileFilesTest.moc"
