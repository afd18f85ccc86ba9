#pragma once
// Small helpers our forms share for their designed look: the design font, controls placed at
// their designed geometry, and centring a window on the screen.

#include <QFont>
#include <QString>
#include <QWidget>

// family at a character height of pixelHeight pixels. When family is not installed: the
// desktop's default sans font at that height; for "Tahoma", the font our forms are designed
// with, at the largest height up to pixelHeight at which its text is no wider than Tahoma's,
// so that captions fit the designed control sizes.
QFont DesignFont(const QString& family, int pixelHeight);

// The designed geometry of our forms, in pixels.
namespace FormGeometry {
// The main window: outer size (frame included), the sections pane's width, the tool bar's
// height, the status bar panels' widths.
constexpr int kMainWidth = 675;
constexpr int kMainHeight = 473;
constexpr int kSectionsWidth = 233;
constexpr int kToolBarHeight = 29;
constexpr int kStatusPanelWidths[3] = {500, 150, 150};
// The Find/Replace dialog: designed outer size 316 x 233; the window frame of the system it was
// designed on took 8 pixels across and 27 down, which leaves this client area for the controls.
// It is 128 pixels wider than designed, for the "Regular expression" box right of the others.
constexpr int kFindReplaceWidth = 316 - 8 + 128;
constexpr int kFindReplaceHeight = 233 - 27;
// The Options dialog and the About box (client areas).
constexpr int kOptionsWidth = 370;
constexpr int kOptionsHeight = 251;
constexpr int kAboutWidth = 433;
constexpr int kAboutHeight = 228;
}  // namespace FormGeometry

// Moves the top-level window widget to the middle of the available area of its screen; a window
// larger than that area first shrinks to fit it (not below its minimum size).
void CenterOnScreen(QWidget& widget);

// A new control of type T in parent, named name, at its designed place and size.
template <class T>
T* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}
