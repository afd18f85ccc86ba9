#pragma once
// The shell's "open": start a program on a document, or open an address with the desktop's
// default handler. Neither reports failure: a program or address that cannot be opened does
// nothing visible.

#include <QString>
#include <string>
#include <vector>

class IShell {
public:
    virtual ~IShell();
    // Starts program (a path, or a name looked up on PATH) detached, with documentPath as its one
    // and only argument: no shell, no quoting, nothing in either text is interpreted. Both are
    // bytes as the file system knows them.
    virtual void OpenProgram(const std::string& program, const std::string& documentPath) = 0;
    // Opens address (a URL such as "https://...") with the desktop's default handler.
    virtual void OpenAddress(const QString& address) = 0;
};

// The real shell: QProcess::startDetached and QDesktopServices::openUrl.
class TQtShell final : public IShell {
public:
    void OpenProgram(const std::string& program, const std::string& documentPath) override;
    void OpenAddress(const QString& address) override;
};
