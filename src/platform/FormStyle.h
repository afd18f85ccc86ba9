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

// Moves the top-level window widget to the middle of the available area of its screen.
void CenterOnScreen(QWidget& widget);

// A new control of type T in parent, named name, at its designed place and size.
template <class T>
T* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}
