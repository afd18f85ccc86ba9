#pragma once
// Message formatting with "%s" and "%d" placeholders, filled in order; "%%" is a percent sign.

#include <initializer_list>
#include <string>
#include <string_view>

class TFormatArg {
public:
    TFormatArg(std::string_view text) : FText(text) {}
    TFormatArg(const std::string& text) : FText(text) {}
    TFormatArg(const char* text) : FText(text) {}
    TFormatArg(int number) : FIsNumber(true), FNumber(number) {}
    TFormatArg(long long number) : FIsNumber(true), FNumber(number) {}

    void AppendTo(std::string& out) const;

private:
    std::string_view FText;
    bool FIsNumber = false;
    long long FNumber = 0;
};

// A placeholder without an argument stays as written; surplus arguments are ignored.
std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args);
