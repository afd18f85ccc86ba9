// The boundary between document bytes and Qt text: detection, every byte in single-byte mode,
// UTF-8 round trips, and what typed characters become.

#include <QtTest>

#include <string>

#include "PlatformTests.h"
#include "platform/qt/TextCodec.h"

// Converts bytes to Qt text and back in both text modes and compares the results with fixed
// values. DetectTextMode picks the mode from the bytes, ToDisplay and FromDisplay convert under
// that mode, and CanEncode tells beforehand whether typed text would survive. The main promise
// checked is that bytes which are shown and written back unchanged stay identical, even when they
// are not valid UTF-8. The tests share no state, so their order does not matter.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(TTextMode)

class TextCodecTest : public QObject {
    Q_OBJECT

private slots:
    // UTF-8 is chosen whenever the bytes are valid as such, which includes empty and plain ASCII
    // text. One invalid sequence makes the whole text single-byte.
    void detect_data() {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<TTextMode>("mode");
        using std::string_literals::operator""s;
        QTest::newRow("empty") << ""s << TTextMode::Utf8;
        QTest::newRow("ascii with NUL") << "a=b\0c"s << TTextMode::Utf8;
        QTest::newRow("two-byte e-acute") << "caf\xC3\xA9"s << TTextMode::Utf8;
        QTest::newRow("three-byte euro") << "\xE2\x82\xAC"s << TTextMode::Utf8;
        QTest::newRow("four-byte emoji") << "\xF0\x9F\x98\x80"s << TTextMode::Utf8;
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF[a]"s << TTextMode::Utf8;
        // These bytes encode U+10FFFF, the last code point. The row with F4 90 80 80 is one step
        // further, at U+110000, and must be refused.
        QTest::newRow("highest code point") << "\xF4\x8F\xBF\xBF"s << TTextMode::Utf8;
        QTest::newRow("latin-1 e-acute") << "caf\xE9"s << TTextMode::SingleByte;
        QTest::newRow("lone continuation") << "\x80"s << TTextMode::SingleByte;
        // Decoded loosely, C0 80 gives zero in two bytes where one is enough. E0 80 AF likewise
        // spells "/" in three. Accepting such forms would break the round trip, as encoding again
        // gives the short form.
        QTest::newRow("overlong NUL") << "\xC0\x80"s << TTextMode::SingleByte;
        QTest::newRow("overlong three-byte") << "\xE0\x80\xAF"s << TTextMode::SingleByte;
        // ED A0 80 would be U+D800, half of a UTF-16 pair, which UTF-8 does not allow by itself.
        QTest::newRow("surrogate") << "\xED\xA0\x80"s << TTextMode::SingleByte;
        QTest::newRow("above U+10FFFF") << "\xF4\x90\x80\x80"s << TTextMode::SingleByte;
        QTest::newRow("cut at the end") << "ab\xE2\x82"s << TTextMode::SingleByte;
        // E2 announces three bytes, but "z" is no continuation byte. The row before it breaks the
        // same sequence by running out of input.
        QTest::newRow("cut before ASCII") << "\xE2\x82z"s << TTextMode::SingleByte;
        QTest::newRow("byte FF") << "\xFF"s << TTextMode::SingleByte;
    }

    void detect() {
        QFETCH(std::string, bytes);
        QFETCH(TTextMode, mode);
        QCOMPARE(DetectTextMode(bytes), mode);
        // The two functions must agree on each row: valid UTF-8 exactly when the mode is Utf8.
        QCOMPARE(IsValidUtf8(bytes), mode == TTextMode::Utf8);
    }

    // Every byte value has its own character, and comes back as itself.
    void singleByteKeepsEveryByte() {
        std::string all;
        for (int b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        const QString shown = ToDisplay(all, TTextMode::SingleByte);
        QCOMPARE(shown.size(), qsizetype(256));
        // If two bytes shared a character, the set would hold fewer than 256 entries and one of
        // the bytes could not be written back.
        QSet<char16_t> distinct;
        for (const QChar ch : shown)
            distinct.insert(ch.unicode());
        QCOMPARE(distinct.size(), qsizetype(256));
        QCOMPARE(FromDisplay(shown, TTextMode::SingleByte), all);
        QVERIFY(CanEncode(shown, TTextMode::SingleByte));
        for (int b = 0; b < 256; ++b) {
            // The count and character constructor gives a string of length one even for byte 0,
            // which a C string would lose.
            const std::string one(1, static_cast<char>(b));
            QCOMPARE(FromDisplay(ToDisplay(one, TTextMode::SingleByte), TTextMode::SingleByte),
                     one);
        }
    }

    // In these rows, bytes below 80 and from A0 up keep their number as the code point, and those
    // between follow code page 1252. The five that page leaves undefined (81, 8D, 8F, 90, 9D)
    // become the control character of the same number, so they too can be written back.
    void singleByteLetters_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("codePoint");
        QTest::newRow("NUL") << 0x00 << 0x0000;
        QTest::newRow("A") << 0x41 << 0x0041;
        QTest::newRow("DEL") << 0x7F << 0x007F;
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("undefined 81") << 0x81 << 0x0081;
        QTest::newRow("single low quote") << 0x82 << 0x201A;
        QTest::newRow("ellipsis") << 0x85 << 0x2026;
        QTest::newRow("undefined 8D") << 0x8D << 0x008D;
        QTest::newRow("undefined 8F") << 0x8F << 0x008F;
        QTest::newRow("undefined 90") << 0x90 << 0x0090;
        QTest::newRow("S caron") << 0x8A << 0x0160;
        QTest::newRow("trade mark") << 0x99 << 0x2122;
        QTest::newRow("undefined 9D") << 0x9D << 0x009D;
        QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
        QTest::newRow("no-break space") << 0xA0 << 0x00A0;
        QTest::newRow("e acute") << 0xE9 << 0x00E9;
        QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
    }

    void singleByteLetters() {
        QFETCH(int, byte);
        QFETCH(int, codePoint);
        const std::string one(1, static_cast<char>(byte));
        const QString shown = ToDisplay(one, TTextMode::SingleByte);
        // Checked first, because shown[0] needs at least one character.
        QCOMPARE(shown.size(), qsizetype(1));
        QCOMPARE(int(shown[0].unicode()), codePoint);
    }

    void utf8RoundTrips() {
        using std::string_literals::operator""s;
        // The samples hold what a converter may drop or replace: an embedded NUL, a byte order
        // mark at the start and inside, the noncharacter U+FFFE and C1 controls.
        const std::string samples[] = {
            ""s,
            "plain=ascii"s,
            "nul\0inside"s,
            "\xEF\xBB\xBFstarts with a byte order mark"s,
            "mid\xEF\xBB\xBFmark"s,
            "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87"s,
            "\xF0\x9F\x98\x80 emoji"s,
            "\xEF\xBF\xBE noncharacter and \xF4\x8F\xBF\xBF last"s,
            "\xC2\x80\xC2\x9F C1 controls"s,
        };
        for (const std::string& bytes : samples) {
            QVERIFY(IsValidUtf8(bytes));
            QCOMPARE(FromDisplay(ToDisplay(bytes, TTextMode::Utf8), TTextMode::Utf8), bytes);
        }
        // A round trip would also pass if both directions were wrong in matching ways, so one
        // result is compared with a fixed text.
        QCOMPARE(ToDisplay("caf\xC3\xA9", TTextMode::Utf8), QStringLiteral(u"caf\u00E9"));
    }

    void typedTextEncodesByMode() {
        const QString typed = QStringLiteral(u"\u00E9\u20AC");
        QCOMPARE(FromDisplay(typed, TTextMode::Utf8), std::string("\xC3\xA9\xE2\x82\xAC"));
        // The same two characters take five bytes in UTF-8 but two here, as the euro sign is byte
        // 80 in this mode.
        QCOMPARE(FromDisplay(typed, TTextMode::SingleByte), std::string("\xE9\x80"));
        QVERIFY(CanEncode(typed, TTextMode::SingleByte));
    }

    // A character a single-byte document cannot hold becomes one "?" (a surrogate pair too).
    void singleByteReplacesWhatItCannotHold() {
        const QString typed =
            QStringLiteral(u"a\u4E2Db") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(u"c");
        // The text has six UTF-16 units but gives five bytes, since the pair counts as one
        // character. FromDisplay does not refuse the text; CanEncode is what reveals the loss.
        QCOMPARE(FromDisplay(typed, TTextMode::SingleByte), std::string("a?b?c"));
        QVERIFY(!CanEncode(typed, TTextMode::SingleByte));
        QVERIFY(CanEncode(typed, TTextMode::Utf8));
        // The literal is split because "b" and "c" are hex digits and would otherwise be read as
        // part of the escape before them.
        QCOMPARE(FromDisplay(typed, TTextMode::Utf8), std::string("a\xE4\xB8\xAD"
                                                                  "b\xF0\x9F\x98\x80"
                                                                  "c"));
    }

    void shownTextCutsLongTextsWholeCharactersOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString face = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units
        QTest::newRow("short") << QString("abc") << QString("abc");
        QTest::newRow("at the limit") << QString(4, 'x') << QString(4, 'x');
        QTest::newRow("longer") << QString(5, 'x') << QString(4, 'x') + QChar(0x2026);
        // The text has six units and the limit of four falls inside the pair. The whole pair is
        // dropped, leaving three letters and the ellipsis.
        QTest::newRow("pair at the cut")
            << QString(3, 'x') + face + "y" << QString(3, 'x') + QChar(0x2026);
        // Two letters and the pair fill the four units exactly, so the pair stays and only "yy" is
        // cut.
        QTest::newRow("pair before the cut")
            << QString(2, 'x') + face + "yy" << QString(2, 'x') + face + QChar(0x2026);
    }
    void shownTextCutsLongTextsWholeCharactersOnly() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The limit 4 is built into the rows above. It counts UTF-16 units without the ellipsis,
        // so a cut text can be five units long.
        QCOMPARE(ShownText(text, 4), shown);
    }
};

int RunTextCodecTests(int argc, char** argv) {
    TextCodecTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TextCodecTest.moc"
