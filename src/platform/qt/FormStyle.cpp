#include "platform/qt/FormStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Tahoma's width of the caption "Replace" per pixel of character height: the designed label
// holding it is 42 pixels wide at 12 pixels.
constexpr double kTahomaReplaceWidth = 42.0 / 12.0;

}  // namespace

QFont DesignFont(const QString& family, int pixelHeight) {
    QFont font;
    if (QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
        font.setPixelSize(pixelHeight);
        return font;
    }
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    if (family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) != 0) return font;
    if (QGuiApplication::instance() == nullptr) return font;
    // Wider faces (DejaVu Sans is about a sixth wider) step down until they fit, but never
    // below two thirds of the designed height.
    const double widest = kTahomaReplaceWidth * pixelHeight;
    for (int height = pixelHeight; height >= 1 && height * 3 >= pixelHeight * 2; --height) {
        font.setPixelSize(height);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("Replace")) <= widest) break;
    }
    return font;
}

void CenterOnScreen(QWidget& widget) {
    QScreen* screen = widget.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QMargins frame;
    if (const QWindow* window = widget.windowHandle()) frame = window->frameMargins();
    const QRect area = screen->availableGeometry();
    // A window larger than the area (a large design at a screen scale of 2, say) shrinks to fit
    // it, down to its own minimum size; what still does not fit keeps its top-left corner, with
    // the title bar, inside the area.
    const QSize room(std::max(area.width() - frame.left() - frame.right(), 0),
                     std::max(area.height() - frame.top() - frame.bottom(), 0));
    if (widget.width() > room.width() || widget.height() > room.height())
        widget.resize(widget.size().boundedTo(room));
    const int width = widget.width() + frame.left() + frame.right();
    const int height = widget.height() + frame.top() + frame.bottom();
    widget.move(area.x() + std::max((area.width() - width) / 2, 0),
                area.y() + std::max((area.height() - height) / 2, 0));
}
