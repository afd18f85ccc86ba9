/*
 * Carries the window's geometry, the splitter's first size and the key column's width between the
 * live widgets and the options. Restore applies them, Started then takes a snapshot, and Remember
 * compares the window with that snapshot; without Started it writes nothing. The splitter and the
 * column are judged by flags of having been moved instead.
 */
#include "editor/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

#include "editor/ValueListEditor.h"
#include "platform/qt/FormStyle.h"
#include "settings/Options.h"

TWindowPlacement::TWindowPlacement(QWidget& window, QSplitter& splitter, TValueListEditor& grid)
    : FWindow(window), FSplitter(splitter), FGrid(grid) {
    // Only a dragged handle raises splitterMoved; setSizes in Restore does not, so the flag stays
    // false until the user moves it.
    QObject::connect(&splitter, &QSplitter::splitterMoved, &window,
                     [this] { FSplitterMoved = true; });
}

bool TWindowPlacement::Restore(const TIniOptions& o) {
    if (o.SplitterPosition > 0) {
        const int total = FSplitter.width();
        // With a width of 800, position 200 gives 200 and 600; position 900 gives 900 and 1, never
        // a negative size.
        FSplitter.setSizes({o.SplitterPosition, std::max(total - o.SplitterPosition, 1)});
    }
    if (o.KeyColumnWidth > 0) FGrid.SetKeyColumnWidth(o.KeyColumnWidth);
    if (o.WindowWidth <= 0 || o.WindowHeight <= 0) return false;
    const QRect kept(o.WindowLeft, o.WindowTop, o.WindowWidth, o.WindowHeight);
    // The place only when the whole window is on one screen now (a screen may have gone).
    bool fits = false;
    for (const QScreen* each : QGuiApplication::screens())
        fits = fits || each->availableGeometry().contains(kept);
    if (fits) {
        FWindow.setGeometry(kept);
    } else {
        FWindow.resize(kept.size());
        CenterOnScreen(FWindow);
    }
    // This comes after the geometry is set, so leaving the maximized state returns the window to
    // that place.
    if (o.WindowMaximized) FWindow.setWindowState(FWindow.windowState() | Qt::WindowMaximized);
    return true;
}

void TWindowPlacement::Started() {
    FStarted = true;
    FStartGeometry = FWindow.geometry();
    FStartMaximized = FWindow.isMaximized();
}

bool TWindowPlacement::Remember(TIniOptions& o) const {
    if (!FStarted) return false;
    bool changed = false;
    const bool maximized = FWindow.isMaximized();
    const QRect normal = maximized ? FWindow.normalGeometry() : FWindow.geometry();
    // A window maximized both then and now counts as unchanged, whatever its normal geometry.
    if (maximized != FStartMaximized || (!maximized && normal != FStartGeometry)) {
        // An invalid rectangle leaves the four kept numbers alone, while the maximized state is
        // still noted.
        if (normal.isValid()) {
            o.WindowLeft = normal.left();
            o.WindowTop = normal.top();
            o.WindowWidth = normal.width();
            o.WindowHeight = normal.height();
        }
        o.WindowMaximized = maximized;
        changed = true;
    }
    if (FSplitterMoved && !FSplitter.sizes().isEmpty()) {
        o.SplitterPosition = FSplitter.sizes().front();
        changed = true;
    }
    if (FGrid.KeyColumnResized()) {
        o.KeyColumnWidth = FGrid.KeyColumnWidth();
        changed = true;
    }
    return changed;
}
