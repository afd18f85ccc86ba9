#pragma once
// TCommandOutput: what a command prints, gathered and handed to the stream in large pieces. A
// single command prints texts as they are; a batch prints them escaped (see AppendEscaped), so
// every printed text is one line whatever bytes it holds.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

class TStringList;

class TCommandOutput {
public:
    // shown converts a text of the document into the text printed; none: printed as it is.
    TCommandOutput(std::ostream& out, std::function<std::string(std::string_view)> shown,
                   bool escaped);
    ~TCommandOutput() { Flush(); }
    TCommandOutput(const TCommandOutput&) = delete;
    TCommandOutput& operator=(const TCommandOutput&) = delete;

    // A text of the document, on a line of its own.
    void Text(std::string_view text);
    // A text as given (a default, not the document's), on a line of its own.
    void Given(std::string_view text);
    // Each entry of list as Text.
    void List(const TStringList& list);
    // Bytes as they are, no line end added.
    void Raw(std::string_view bytes);
    // The text printed for a text of the document.
    std::string Shown(std::string_view text) const;
    // Hands what was gathered to the stream.
    void Flush();

private:
    void MaybeFlush();

    std::ostream& FOut;
    std::function<std::string(std::string_view)> FShown;
    bool FEscaped;
    std::string FBuffer;
};
