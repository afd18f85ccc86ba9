#pragma once
// Texts written for other programs to read: JSON strings and POSIX shell assignments.

#include <string>
#include <string_view>

// Appends text as a JSON string, quotes included. text must be valid UTF-8 (see RequireUtf8):
// '"', '\' and bytes below 0x20 are escaped, everything else is copied.
void AppendJsonString(std::string& out, std::string_view text);

// Raises an Exception saying that what (a "value", a "key") is not UTF-8 text, which JSON
// cannot carry, unless text is valid UTF-8.
void RequireUtf8(std::string_view what, std::string_view text);

// Appends text single-quoted for a POSIX shell: every byte stands for itself, a "'" is
// written as '\''.
void AppendShellQuoted(std::string& out, std::string_view text);

// A shell variable name for text: text itself when it is a valid name
// ([A-Za-z_][A-Za-z0-9_]*); otherwise every other byte becomes "_", and a "_" goes in front of
// a leading digit (the empty text gives "_").
std::string ShellName(std::string_view text);
