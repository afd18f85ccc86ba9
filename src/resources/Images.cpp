#include "resources/Images.h"

#include <QString>

#include <iterator>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitImageResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)done;
}

namespace {
constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
}

QIcon ImageListIcon(int index) {
    if (index < 0 || index >= kImageListCount) return QIcon();
    InitImageResources();
    return QIcon(QStringLiteral(":/images/il1_%1.png").arg(index, 2, 10, QChar(u'0')));
}

QIcon ProgramIcon() {
    InitImageResources();
    QIcon icon;
    for (int size : kProgramIconSizes) {
        icon.addFile(QStringLiteral(":/images/dazirever_%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QPixmap ProgramPicture(int size) {
    InitImageResources();
    // The smallest drawn size that is not smaller than size: scaling down keeps it sharp.
    int drawn = kProgramIconSizes[std::size(kProgramIconSizes) - 1];
    for (int candidate : kProgramIconSizes) {
        if (candidate >= size) {
            drawn = candidate;
            break;
        }
    }
    QPixmap picture(QStringLiteral(":/images/dazirever_%1.png").arg(drawn));
    if (drawn == size) return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
