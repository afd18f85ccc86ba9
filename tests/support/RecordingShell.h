/*
 * Stands in for IShell in tests: the overrides store their arguments in two separate lists, which
 * the accessors expose for comparison.
 */
#pragma once
// A shell that only records its calls.

#include <QString>

#include <string>
#include <vector>

#include "platform/qt/Shell.h"

class TRecordingShell final : public IShell {
public:
    struct TProgramCall {
        std::string Program;
        std::string DocumentPath;
        // Lets a test compare single calls or the whole Programs() vector with ==; both strings
        // must match exactly.
        bool operator==(const TProgramCall&) const = default;
    };

    void OpenProgram(const std::string& program, const std::string& documentPath) override;
    void OpenAddress(const QString& address) override;

    const std::vector<TProgramCall>& Programs() const { return FPrograms; }
    const std::vector<QString>& Addresses() const { return FAddresses; }

private:
    std::vector<TProgramCall> FPrograms;
    std::vector<QString> FAddresses;
};
