// Files no INI editor expects: random binary bytes, NUL bytes, a 10 MB line, 100,000 empty
// sections, bytes that are not UTF-8. The window opens, shows, edits, searches and saves them;
// every byte it did not edit comes back in the editor's format.

#include <QTest>
#include <random>

#include "PaneDriver.h"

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
    void theWindowOpensSearchesAndSavesEveryByte_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("editFirstValue");
        QTest::newRow("random binary bytes")
            << QByteArray::fromStdString(RandomBytes(256 * 1024, 7)) << false;
        QTest::newRow("NUL bytes")
            << QByteArray::fromStdString(std::string("[S\0x]\nk\0ey=v\0al\nz=\0\n", 20)) << true;
        QTest::newRow("one 10 MB line")
            << QByteArray::fromStdString("[S]\nk=" + std::string(10 << 20, 'x')) << false;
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
