/*
 * Converts both ways between document bytes and Qt text. The caller picks a mode once with
 * DetectTextMode and passes the same mode to the later calls, since bytes shown in one mode and
 * encoded in the other come out different. CharToByte decides both what CanEncode refuses and what
 * FromDisplay replaces, so the two agree.
 */
#include "platform/qt/TextCodec.h"

#include "base/CodePage.h"

namespace {

char16_t ByteToChar(unsigned char byte) {
    return static_cast<char16_t>(Windows1252Char(byte));
}

// The byte of one UTF-16 code unit in SingleByte mode; -1 when it has none.
int CharToByte(char16_t ch) {
    return Windows1252Byte(ch);
}

}  // namespace

TTextMode DetectTextMode(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TTextMode::Utf8 : TTextMode::SingleByte;
}

QString ToDisplay(std::string_view bytes, TTextMode mode) {
    if (mode == TTextMode::Utf8) {
        // Qt drops a byte order mark at the start; here it is a character like any other.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (bytes.starts_with(kByteOrderMark)) {
            bytes.remove_prefix(kByteOrderMark.size());
            return QChar(0xFEFF) +
                   QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    // The buffer starts uninitialized, which is fine because one byte gives exactly one code unit
    // and the loop fills every slot.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[i] = QChar(ByteToChar(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

std::string FromDisplay(const QString& text, TTextMode mode) {
    if (mode == TTextMode::Utf8) return text.toStdString();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = text[i].unicode();
        const int byte = CharToByte(ch);
        if (byte >= 0) {
            bytes += static_cast<char>(static_cast<unsigned char>(byte));
            continue;
        }
        // A surrogate pair is one character, so it becomes one "?".
        if (QChar::isHighSurrogate(ch) && i + 1 < size && text[i + 1].isLowSurrogate()) ++i;
        bytes += '?';
    }
    return bytes;
}

bool CanEncode(const QString& text, TTextMode mode) {
    if (mode == TTextMode::Utf8) return true;
    for (const QChar ch : text) {
        if (CharToByte(ch.unicode()) < 0) return false;
    }
    return true;
}

QString ShownText(const QString& text, qsizetype most) {
    if (text.size() <= most) return text;
    // A cut must not split a surrogate pair: with most 4 and a pair at indexes 3 and 4, three
    // units are kept before the ellipsis.
    const qsizetype cut = text.at(most - 1).isHighSurrogate() ? most - 1 : most;
    return text.left(cut) + QChar(0x2026);
}
