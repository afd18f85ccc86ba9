#pragma once
// The one boundary between document bytes and Qt text. A document whose bytes are valid UTF-8 is
// shown as UTF-8; any other is shown byte by byte as Windows-1252 (the five bytes that code page
// leaves undefined become the C1 control characters of the same value), so every byte
// round-trips. Texts typed into a UTF-8 document are encoded as UTF-8.

#include <QString>
#include <string>
#include <string_view>

#include "base/CodePage.h"

enum class TTextMode {
    Utf8,        // the bytes are UTF-8 text
    SingleByte,  // one byte per character, Windows-1252 letters; every byte value has a character
};

// Utf8 when bytes are valid UTF-8 (pure ASCII and the empty text included), else SingleByte.
TTextMode DetectTextMode(std::string_view bytes);

// The characters that bytes stand for in mode. In Utf8 mode, bytes that are not valid UTF-8 show
// as U+FFFD (that text does not round-trip; DetectTextMode never picks Utf8 for it).
QString ToDisplay(std::string_view bytes, TTextMode mode);

// The bytes of text in mode. Utf8: UTF-8 (a lone surrogate becomes U+FFFD). SingleByte: each
// character's byte; a character without one (outside Windows-1252 and C1) becomes "?".
std::string FromDisplay(const QString& text, TTextMode mode);

// Whether FromDisplay(text, mode) keeps every character (always true in Utf8 mode for proper
// UTF-16); callers use it to warn before a character is replaced by "?".
bool CanEncode(const QString& text, TTextMode mode);

// The most characters of a text that a list item, a status panel or a message box shows. Qt lays
// out the whole text at every paint: a section name of megabytes froze the window for seconds
// each time.
constexpr qsizetype kShownTextLimit = 4096;

// text, or its first `most` characters and "…" when it is longer.
QString ShownText(const QString& text, qsizetype most = kShownTextLimit);
