#pragma once
// Small helpers our forms share for their designed look: the design font and centring a window
// on the screen.

#include <QFont>
#include <QString>

class QWidget;

// family at a character height of pixelHeight pixels, or the default sans font at that height
// when family is not installed (so "Tahoma" falls back to the desktop's sans font).
QFont DesignFont(const QString& family, int pixelHeight);

// Moves the top-level window widget to the middle of the available area of its screen.
void CenterOnScreen(QWidget& widget);
