/*
 * Makes icons from the built-in SVG files by turning a name into a resource path. Each path to an
 * icon registers the resources first, because those linked in from a static library do not
 * register themselves; ProgramPicture gets this through ProgramIcon.
 */
#include "resources/Images.h"

#include <QString>

#include <array>
#include <string_view>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitImageResources() {
    // The initializer of a local static runs once, even when threads arrive together, so later
    // calls cost only a check.
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)done;
}

namespace {

// The pictures of il1 by index, named after what they show.
constexpr std::array<const char*, kImageListCount> kImageNames = {
    "document", "section",       "key",
    "tag",      "gear",          "clock",
    "help",     "folder-open",   "save",
    "edit",     "refresh",       "warning",
    "close",    "switch-editor", "external",
    "add",      "new",           "delete",
    "folder",   "find",          "find-next",
    "replace",  "cut",           "copy",
    "paste",    "undo",          "delete-selection",
    "about",
};

QString ImagePath(const char* name) {
    return QStringLiteral(":/images/%1.svg").arg(QLatin1String(name));
}

}  // namespace

QIcon ImageListIcon(int index) {
    if (index < 0 || index >= kImageListCount) return QIcon();
    InitImageResources();
    return QIcon(ImagePath(kImageNames[static_cast<std::size_t>(index)]));
}

QIcon CommandIcon(const char* name) {
    const std::string_view wanted(name);
    // Comparing through string_view tests the characters; two const char pointers would compare
    // addresses.
    if (wanted != "undo-change" && wanted != "redo-change") return QIcon();
    InitImageResources();
    return QIcon(ImagePath(name));
}

QIcon ProgramIcon() {
    InitImageResources();
    return QIcon(ImagePath("dazirever"));
}

QPixmap ProgramPicture(int size, qreal devicePixelRatio) {
    return ProgramIcon().pixmap(QSize(size, size), devicePixelRatio);
}
