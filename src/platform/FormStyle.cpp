/*
 * Picks a font with a fallback to the desktop's general font, and centres a window on its screen,
 * counting the window frame where it is known.
 */
#include "platform/FormStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QFont DesignFont(const QString& family, int pixelHeight) {
    QFont font;
    if (QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelHeight);
    return font;
}

void CenterOnScreen(QWidget& widget) {
    QScreen* screen = widget.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QMargins frame;
    // Before the native window exists there is no handle, and the margins stay zero.
    if (const QWindow* window = widget.windowHandle()) frame = window->frameMargins();
    const QRect area = screen->availableGeometry();
    const int width = widget.width() + frame.left() + frame.right();
    const int height = widget.height() + frame.top() + frame.bottom();
    // An area 1920 wide at x 0 and a framed width of 802 give x 559.
    widget.move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
}
