// The About box: its designed layout and texts, the link colours under the pointer, and links
// that open their own text through the shell.

#include <QtTest>
#include <QtWidgets>

#include "forms/AboutForm.h"
#include "platform/qt/FormStyle.h"
#include "platform/qt/Shell.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"

namespace {
// Both are opaque RGB colours compared for exact equality, so a link drawn in a near shade of blue
// or red fails linkColours().
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Reads the palette role a QLabel takes its text colour from, so the link colours can be checked
// without drawing the label and sampling pixels.
QColor TextColor(const QLabel& label) {
    return label.palette().color(QPalette::WindowText);
}
}  // namespace

class AboutFormTest : public QObject {
    Q_OBJECT

private slots:
    // One row for each named control. A position counts from the parent's corner, not the
    // dialog's: lbl1 at (140, 24) in pnl1, itself at (8, 8), lies at (148, 32) in the dialog. An
    // empty text leaves a label's text unchecked.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("pnl1") << "pnl1"
                              << "frmAbout" << QPoint(8, 8) << "";
        QTest::newRow("img1") << "img1"
                              << "pnl1" << QPoint(8, 8) << "";
        QTest::newRow("lbl1") << "lbl1"
                              << "pnl1" << QPoint(140, 24) << "Zelmora V0.5";
        QTest::newRow("lbl5") << "lbl5"
                              << "pnl1" << QPoint(149, 56) << "Edit ini files by sections";
        QTest::newRow("lbl2") << "lbl2"
                              << "pnl1" << QPoint(121, 110) << "(c) 2026 The Daz Irever developers";
        QTest::newRow("lbl7") << "lbl7"
                              << "frmAbout" << QPoint(38, 152) << "Web:";
        QTest::newRow("lblWeb") << "lblWeb"
                                << "frmAbout" << QPoint(72, 152) << "https://dazirever.example.org";
        QTest::newRow("lbl6") << "lbl6"
                              << "frmAbout" << QPoint(41, 168) << "Blog:";
        QTest::newRow("lblBlog") << "lblBlog"
                                 << "frmAbout" << QPoint(72, 168)
                                 << "https://dazirever.example.org/blog";
        QTest::newRow("btn1") << "btn1"
                              << "frmAbout" << QPoint(179, 200) << "OK";
    }

    // Runs once per row with a new box that is never shown, so the positions must already be right
    // when the constructor returns.
    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QPoint, position);
        QFETCH(QString, text);
        TRecordingShell shell;
        TfrmAbout about(shell);
        // The search goes through all descendants, so finding the control does not prove whose
        // child it is; the parent's name is compared separately.
        auto* widget = about.findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->pos(), position);
        if (auto* label = qobject_cast<QLabel*>(widget); label && !text.isEmpty()) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // Labels fit their text.
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        }
        // Of the rows, btn1 is the one that reaches this comparison with a caption of its own.
        if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), text);
    }

    void windowAndSizes() {
        TRecordingShell shell;
        TfrmAbout about(shell);
        QCOMPARE(about.objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        // Equal minimum and maximum sizes are what keep the user from resizing the box.
        QCOMPARE(about.minimumSize(), QSize(433, 228));
        QCOMPARE(about.maximumSize(), QSize(433, 228));
        QCOMPARE(about.findChild<QWidget*>("pnl1")->size(), QSize(417, 137));
        QCOMPARE(about.findChild<QWidget*>("img1")->size(), QSize(33, 33));
        QCOMPARE(about.findChild<QWidget*>("btn1")->size(), QSize(75, 21));
        QVERIFY(!about.findChild<QLabel*>("img1")->pixmap().isNull());
        QVERIFY(!about.windowIcon().isNull());
        // The default button is the one Enter presses, which the second half of okClosesTheBox()
        // relies on.
        QVERIFY(about.findChild<QPushButton*>("btn1")->isDefault());
    }

    void fonts() {
        TRecordingShell shell;
        TfrmAbout about(shell);
        // Tahoma at 12 and 21 pixels, or the fallback that fits the same room.
        const QFont design = DesignFont(QStringLiteral("Tahoma"), 12);
        // The test asks DesignFont() for the fonts it expects, so the comparisons hold both where
        // Tahoma is installed and where a fallback takes its place.
        const QFont title = DesignFont(QStringLiteral("Tahoma"), 21);
        QCOMPARE(about.font().family(), design.family());
        QCOMPARE(about.font().pixelSize(), design.pixelSize());
        QCOMPARE(about.findChild<QLabel*>("lbl5")->font().pixelSize(), design.pixelSize());
        QCOMPARE(about.findChild<QLabel*>("lbl1")->font().pixelSize(), title.pixelSize());
        QCOMPARE(about.findChild<QLabel*>("lbl1")->font().family(), design.family());
        // If both sizes came out equal, the check of lbl1 above could not tell the title font from
        // the ordinary one.
        QVERIFY(title.pixelSize() > design.pixelSize());
    }

    // Blue at creation, red while the pointer is over a link, blue again when it leaves.
    void linkColours() {
        TRecordingShell shell;
        TfrmAbout about(shell);
        about.show();
        for (const char* name : {"lblWeb", "lblBlog"}) {
            auto* link = about.findChild<QLabel*>(name);
            QCOMPARE(TextColor(*link), kBlue);
            // The event is sent straight to the label, so the result does not depend on where the
            // real pointer is. sendEvent() returns after the label has handled it, and the colour
            // can be read at once.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(link, &enter);
            QCOMPARE(TextColor(*link), kRed);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(link, &leave);
            QCOMPARE(TextColor(*link), kBlue);
        }
        // The other labels keep the normal text colour.
        QCOMPARE(TextColor(*about.findChild<QLabel*>("lbl7")),
                 about.palette().color(QPalette::WindowText));
    }

    // A left click opens the label's own text; other buttons, or a release away from the
    // label, open nothing.
    void linkClicksOpenTheirText() {
        TRecordingShell shell;
        TfrmAbout about(shell);
        about.show();
        auto* web = about.findChild<QLabel*>("lblWeb");
        auto* blog = about.findChild<QLabel*>("lblBlog");
        // The blog link is clicked first, so the order of the recorded addresses shows that each
        // label opened its own text.
        QTest::mouseClick(blog, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseClick(web, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseClick(web, Qt::RightButton, {}, QPoint(3, 3));
        QTest::mousePress(web, Qt::LeftButton, {}, QPoint(3, 3));
        // The release goes to the label that took the press, but at a point 40 pixels below its
        // bottom edge; this is the abandoned click that must open nothing.
        QTest::mouseRelease(web, Qt::LeftButton, {}, QPoint(3, web->height() + 40));
        QCOMPARE(shell.Addresses(),
                 (std::vector<QString>{QStringLiteral("https://dazirever.example.org/blog"),
                                       QStringLiteral("https://dazirever.example.org")}));
        // The links must go out as addresses and not be started as programs.
        QVERIFY(shell.Programs().empty());
    }

    void okClosesTheBox() {
        TRecordingShell shell;
        TScriptedDialogs dialogs;
        TfrmAbout about(shell);
        // The answer has to be set before ShowModal(), because that call does not return until the
        // box has closed.
        dialogs.AnswerModal([](QDialog& shown) {
            QTest::mouseClick(shown.findChild<QPushButton*>("btn1"), Qt::LeftButton);
        });
        QCOMPARE(dialogs.ShowModal(about), int(QDialog::Accepted));
        // The same box is shown a second time, and Return is sent to the dialog itself, not to
        // btn1, so it is the default button that has to answer.
        dialogs.AnswerModal([](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
        QCOMPARE(dialogs.ShowModal(about), int(QDialog::Accepted));
        QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
    }

    void centredOnTheScreen() {
        TRecordingShell shell;
        TfrmAbout about(shell);
        about.show();
        const QRect area = about.screen()->availableGeometry();
        const QPoint centre = about.frameGeometry().center();
        // One pixel is allowed for rounding. A frame 433 wide in an area 1920 wide leaves 1487,
        // which does not halve evenly: a left edge of 743 gives the centre 959, which is the
        // area's own, and 744 gives 960.
        QVERIFY(qAbs(centre.x() - area.center().x()) <= 1);
        QVERIFY(qAbs(centre.y() - area.center().y()) <= 1);
    }
};

// Supplies main() with the QApplication that widgets need and runs the private slots as tests. The
// moc output is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(AboutFormTest)
#include "AboutFormTest.moc"
