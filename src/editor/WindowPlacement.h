#pragma once
// TWindowPlacement: where the main window was left, kept in Options.ini: its place and size
// (restored only where it still fits a screen), maximized state, the section list's width and
// the Key column's width. Only what changed since the window was shown is written back.

#include <QRect>

class QSplitter;
class QWidget;
class TIniOptions;
class TValueListEditor;

class TWindowPlacement {
public:
    // The widgets outlive this.
    TWindowPlacement(QWidget& window, QSplitter& splitter, TValueListEditor& grid);

    // Puts the window, splitter and Key column where options say they were left; false when no
    // place of the window is kept (the caller places it as designed).
    bool Restore(const TIniOptions& options);
    // The window is shown where it starts: later changes are measured from here.
    void Started();
    // Notes in options what changed since Started; whether anything did.
    bool Remember(TIniOptions& options) const;

private:
    QWidget& FWindow;
    QSplitter& FSplitter;
    TValueListEditor& FGrid;
    bool FStarted = false;
    QRect FStartGeometry;
    bool FStartMaximized = false;
    bool FSplitterMoved = false;
};
