#include "platform/qt/Shell.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

IShell::~IShell() = default;

namespace {
QString PathText(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
}  // namespace

void TQtShell::OpenProgram(const std::string& program, const std::string& documentPath) {
    if (program.empty()) return;
    // The result is not looked at: a program that cannot start simply does not appear.
    QProcess::startDetached(PathText(program), {PathText(documentPath)});
}

void TQtShell::OpenAddress(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || url.isEmpty()) return;
    QDesktopServices::openUrl(url);
}
