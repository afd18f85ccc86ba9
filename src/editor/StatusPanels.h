#pragma once
// TStatusPanels: the main window's status bar, three panels of designed widths: messages
// (a search result, "Saved", "Modified"), the second left free, and the file's form (its
// encoding and line end).

#include <QObject>
#include <QString>
#include <string_view>

#include "ini/TextEncoding.h"
#include "platform/qt/TextCodec.h"

class QLabel;
class QStatusBar;

class TStatusPanels final : public QObject {
    Q_OBJECT

public:
    // Adds the panels (named StatusPanel0 to StatusPanel2) to bar.
    explicit TStatusPanels(QStatusBar& bar);

    QString Text(int panel) const;
    // Shows text in the first panel; a text of megabytes (a search result quoting a value) is
    // shown by its first hundred characters.
    void SetMessage(const QString& text);
    // "Saved" in the first panel for ms milliseconds, unless something else is said meanwhile.
    void ShowSaved(int ms);
    // The third panel: the file's encoding (plain text by how its bytes are shown) and line end.
    void ShowFileForm(TFileEncoding encoding, TTextMode mode, std::string_view lineEnd);
    // On a screen too small for the designed window the panels give way, so that it fits.
    void AllowShrinking();

private:
    QLabel* FPanels[3] = {nullptr, nullptr, nullptr};
};
