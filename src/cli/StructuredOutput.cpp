/*
 * These helpers write text so that a JSON reader or a shell gets it back unchanged, or make a
 * valid shell name of it. The appending ones add to the caller's string.
 */
#include "cli/StructuredOutput.h"

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/Format.h"
#include "cli/BatchScript.h"

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (byte < 0x20) {
                    out.append("\\u00");
                    out.push_back(kHex[byte >> 4]);
                    out.push_back(kHex[byte & 15]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void RequireUtf8(std::string_view what, std::string_view text) {
    if (IsValidUtf8(text)) return;
    throw Exception(
        Format("%s '%s' is not UTF-8 text, which JSON cannot hold (drop --raw to read "
               "it as Windows-1252)",
               {what, EscapeText(text)}));
}

void AppendShellQuoted(std::string& out, std::string_view text) {
    out.push_back('\'');
    for (const char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new one opened.
            out.append("'\\''");
        } else {
            out.push_back(c);
        }
    }
    out.push_back('\'');
}

std::string ShellName(std::string_view text) {
    std::string name;
    name.reserve(text.size() + 1);
    // A shell name cannot be empty or start with a digit: "2nd key" becomes "_2nd_key" and an
    // empty text "_".
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) name.push_back('_');
    for (const char c : text) {
        const bool word =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        name.push_back(word ? c : '_');
    }
    return name;
}
