// The window at the screen's scale: run once at a scale of 1 and once with QT_SCALE_FACTOR=2
// (CTest runs both). The first window lies inside the screen's available area, at its designed
// size and centred where that fits; the pictures are drawn at the screen's resolution, not
// enlarged from 16 x 16 pixels.

#include <QtTest>
#include <QtWidgets>

#include "editor/EditorFixture.h"
#include "forms/AboutForm.h"
#include "resources/Images.h"
#include "support/RecordingShell.h"

namespace {

// How many pixels of the picture drawn at ratio differ from the 16-pixel picture enlarged to
// the same size (0 when the larger picture is only the small one enlarged).
int PixelsBeyondEnlargement(const QIcon& icon, qreal ratio) {
    const QImage drawn =
        icon.pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage enlarged =
        icon.pixmap(QSize(16, 16), 1.0)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32)
            .scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != enlarged.pixel(x, y) ? 1 : 0;
    }
    return differing;
}

}  // namespace

class WindowScaleTest : public QObject {
    Q_OBJECT

private slots:
    void firstWindowInsideTheScreen() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        const QRect area = w.screen()->availableGeometry();
        const QSize designed(675, 473);
        QVERIFY2(area.contains(w.frameGeometry()), qPrintable(QString("window %1,%2 %3x%4 on %5x%6")
                                                                  .arg(w.frameGeometry().x())
                                                                  .arg(w.frameGeometry().y())
                                                                  .arg(w.frameGeometry().width())
                                                                  .arg(w.frameGeometry().height())
                                                                  .arg(area.width())
                                                                  .arg(area.height())));
        if (area.width() >= designed.width() && area.height() >= designed.height()) {
            QCOMPARE(w.frameGeometry().size(), designed);
        } else {
            // Shrunk to the area where the design does not fit, and still usable.
            QCOMPARE(w.frameGeometry().width(), std::min(area.width(), designed.width()));
            QVERIFY(w.findChild<QWidget*>("vlValues")->width() > 0);
            QVERIFY(w.findChild<QWidget*>("lvSections")->width() > 0);
        }
        QVERIFY(qAbs(w.frameGeometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(w.frameGeometry().center().y() - area.center().y()) <= 1);
    }

    void picturesDrawnAtTheScreensScale() {
        const qreal ratio = qApp->devicePixelRatio();
        for (int i = 0; i < kImageListCount; ++i) {
            const QPixmap picture = ImageListIcon(i).pixmap(QSize(16, 16), ratio);
            QCOMPARE(picture.size(), QSize(16, 16) * ratio);
            // At a scale above 1 the edges are drawn anew: many pixels differ from the small
            // picture enlarged.
            if (ratio > 1.0)
                QVERIFY2(PixelsBeyondEnlargement(ImageListIcon(i), ratio) > 16,
                         qPrintable(QString::number(i)));
        }
        const QPixmap icon = ProgramPicture(32, ratio);
        QCOMPARE(icon.size(), QSize(32, 32) * ratio);
        QCOMPARE(icon.devicePixelRatio(), ratio);
    }

    void aboutBoxPictureAtTheScreensScale() {
        TRecordingShell shell;
        TfrmAbout about(shell);
        about.show();
        const auto* img1 = about.findChild<QLabel*>("img1");
        QVERIFY(img1);
        const QPixmap picture = img1->pixmap();
        QCOMPARE(picture.devicePixelRatio(), img1->devicePixelRatioF());
        QCOMPARE(picture.size(), QSize(32, 32) * img1->devicePixelRatioF());
    }
};

QTEST_MAIN(WindowScaleTest)
#include "WindowScaleTest.moc"
