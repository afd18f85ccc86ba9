// The dialog interface: the filter conversion, the scripted dialogs that tests of the whole
// program rely on, and the real Qt dialogs (driven through Qt's own widgets offscreen).

#include <QtTest>
#include <QtWidgets>

#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

#include <functional>

#include "PlatformTests.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FormStyle.h"
#include "platform/qt/TextCodec.h"
#include "support/ScriptedDialogs.h"

// Checks the dialog interface at three levels: the pure filter conversion, TScriptedDialogs
// answering from queues without a user, and TQtDialogs showing real Qt widgets. A call to a real
// dialog blocks in its own event loop, so a test first arms WhenModal, which reads the open dialog
// and closes it from inside that loop. What was read is kept in local variables and compared after
// the call returns. The two enums are declared as meta types so that they can be columns of Qt
// Test's data tables.
Q_DECLARE_METATYPE(TMsgButtons)
Q_DECLARE_METATYPE(TMsgResult)

namespace {

// Runs act on the modal dialog as soon as one is open (inside its own event loop).
void WhenModal(std::function<void(QWidget&)> act) {
    // The timer fires only when an event loop runs, so WhenModal must be called before the call
    // that blocks. The lambda holds its own copy of act, since the parameter is gone by then; what
    // act captures by reference must outlive the dialog.
    QTimer::singleShot(0, [act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(*modal);
        } else {
            // No modal window is up yet, so try again on the next pass. Once act has run, nothing
            // is armed any more, and a second dialog needs its own WhenModal.
            WhenModal(act);
        }
    });
}

// A form that refuses to close while Locked is set, as our forms with a close check do.
class TLockedDialog : public QDialog {
public:
    bool Locked = true;
    // QDialog's accept, reject and close all end in done, so ignoring it here keeps the form open
    // whichever way it is asked to close.
    void done(int result) override {
        if (!Locked) QDialog::done(result);
    }
};

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The program's filter is a list of "description|patterns" pairs with ";" between patterns. Qt
    // wants "description (patterns)" with blanks between patterns and ";;" between the entries.
    void qtFileFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // The description already ends with its patterns in brackets, so they are not added a
        // second time.
        QTest::newRow("editor's filter") << "IniFiles(*.ini)|*.ini"
                                         << "IniFiles(*.ini)";
        QTest::newRow("no filter") << ""
                                   << "";
        QTest::newRow("description without patterns") << "Text|*.txt;*.text"
                                                      << "Text (*.txt *.text)";
        QTest::newRow("two pairs") << "IniFiles(*.ini)|*.ini|All files|*.*"
                                   << "IniFiles(*.ini);;All files (*.*)";
        // The brackets show "*.txt" but the patterns are "*.txt *.log", so the full list is added
        // after them.
        QTest::newRow("shown patterns differ") << "Text(*.txt)|*.txt;*.log"
                                               << "Text(*.txt) (*.txt *.log)";
        // The third part has no patterns to go with it and is dropped.
        QTest::newRow("dangling description") << "IniFiles(*.ini)|*.ini|Lost"
                                              << "IniFiles(*.ini)";
        // With no description the entry starts at the bracket, without a leading blank.
        QTest::newRow("empty description") << "|*.cfg"
                                           << "(*.cfg)";
    }

    void qtFileFilter() {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(ToQtFileFilter(filter), qt);
    }

    // Each call kind answers from its own queue, in order, and every call is recorded.
    void scriptedAnswersInOrder() {
        TScriptedDialogs dialogs;
        dialogs.AnswerMessage(TMsgResult::No);
        // An answer can also be a function of the recorded call. The second message box asks for
        // OkCancel, so this one gives Cancel.
        dialogs.AnswerMessage([](const TDialogCall& call) {
            return call.Buttons == TMsgButtons::OkCancel ? TMsgResult::Cancel : TMsgResult::Ok;
        });
        dialogs.AnswerOpenFile(QStringLiteral("/data/a.ini"));
        dialogs.CancelOpenFile();
        dialogs.CancelSaveFile();
        dialogs.AnswerSaveFile(QStringLiteral("/data/b"));
        const QFont chosen(QStringLiteral("DejaVu Sans"), 14);
        dialogs.AnswerFont(chosen);
        dialogs.CancelFont();

        // The queue decides, not the default button: the caller's default is Yes and the answer is
        // No.
        QCOMPARE(dialogs.MessageBox("File has been modified, save changed?", "Confirm",
                                    TMsgButtons::YesNoCancel, TMsgIcon::Question, TMsgResult::Yes),
                 TMsgResult::No);
        QCOMPARE(dialogs.MessageBox("sure?", "Confirm", TMsgButtons::OkCancel, TMsgIcon::Warning,
                                    TMsgResult::Ok),
                 TMsgResult::Cancel);
        QString name = QStringLiteral("start.ini");
        QVERIFY(dialogs.OpenFileName(nullptr, "IniFiles(*.ini)|*.ini", name));
        QCOMPARE(name, QStringLiteral("/data/a.ini"));
        // The second answer is a cancel, so name must keep the path from the call before.
        QVERIFY(!dialogs.OpenFileName(nullptr, "IniFiles(*.ini)|*.ini", name));
        QCOMPARE(name, QStringLiteral("/data/a.ini"));
        // Save has its own queue, and there the cancel was put first.
        QVERIFY(!dialogs.SaveFileName(nullptr, "", name));
        QVERIFY(dialogs.SaveFileName(nullptr, "", name));
        QCOMPARE(name, QStringLiteral("/data/b"));
        QFont font;
        const QFont initial(QStringLiteral("Sans"), 8);
        QVERIFY(dialogs.ChooseFont(nullptr, initial, font));
        QCOMPARE(font, chosen);
        QVERIFY(!dialogs.ChooseFont(nullptr, initial, font));
        QCOMPARE(font, chosen);
        dialogs.ShowError("bad", "Title");

        // No call lacked an answer and no answer is left over.
        QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
        const auto& calls = dialogs.Calls();
        // Two message boxes, two open, two save and two font dialogs, and one error make nine,
        // recorded in that order. So index 2 is the first open dialog, 6 the first font dialog and
        // 8 the error, which needed no scripted answer.
        QCOMPARE(calls.size(), std::size_t(9));
        QCOMPARE(calls[0].Kind, TDialogKind::MessageBox);
        QCOMPARE(calls[0].Text, QStringLiteral("File has been modified, save changed?"));
        QCOMPARE(calls[0].Caption, QStringLiteral("Confirm"));
        QCOMPARE(calls[0].Buttons, TMsgButtons::YesNoCancel);
        QCOMPARE(calls[0].Icon, TMsgIcon::Question);
        QCOMPARE(calls[0].DefaultButton, TMsgResult::Yes);
        QCOMPARE(calls[2].Kind, TDialogKind::OpenFileName);
        QCOMPARE(calls[2].Filter, QStringLiteral("IniFiles(*.ini)|*.ini"));
        // The record holds the name as it was passed in, not the answer "/data/a.ini" that
        // replaced it.
        QCOMPARE(calls[2].FileName, QStringLiteral("start.ini"));
        QCOMPARE(calls[6].Kind, TDialogKind::ChooseFont);
        QCOMPARE(calls[6].Font, initial);
        QCOMPARE(calls[8].Kind, TDialogKind::ShowError);
        QCOMPARE(calls[8].Icon, TMsgIcon::Error);
        QCOMPARE(dialogs.CallsOf(TDialogKind::SaveFileName).size(), std::size_t(2));
    }

    // A call without a scripted answer is a recorded failure answered as "cancelled".
    void missingAnswerFailsLoudly() {
        TScriptedDialogs dialogs;
        // The expected message must be announced before the call. Qt Test also fails the test if
        // it never comes, so this line proves that the failure is reported aloud.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("message box without"));
        // The answer is None and not the default Yes, so a forgotten script cannot pass for a
        // user's consent.
        QCOMPARE(dialogs.MessageBox("x", "y", TMsgButtons::YesNo, TMsgIcon::None, TMsgResult::Yes),
                 TMsgResult::None);
        QString name;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("open dialog without"));
        QVERIFY(!dialogs.OpenFileName(nullptr, "", name));
        QFont font;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("font dialog without"));
        QVERIFY(!dialogs.ChooseFont(nullptr, QFont(), font));
        QDialog form;
        form.setObjectName(QStringLiteral("frmSome"));
        // The message names the form by its object name, which tells which dialog the script
        // forgot.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("frmSome shown without"));
        QCOMPARE(dialogs.ShowModal(form), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
        // One failure each for the message box, the open dialog, the font dialog and the form. The
        // calls are recorded all the same.
        QCOMPARE(dialogs.Failures().size(), qsizetype(4));
        QVERIFY(!dialogs.Problems().isEmpty());
        QCOMPARE(dialogs.Calls().size(), std::size_t(4));
    }

    // An answer nobody asked for means that an expected dialog never came up, so Problems reports
    // it too.
    void unusedAnswersAreProblems() {
        TScriptedDialogs dialogs;
        dialogs.AnswerMessage(TMsgResult::Ok);
        dialogs.AnswerModal(QDialog::Accepted);
        QCOMPARE(dialogs.PendingAnswers(), 2);
        QVERIFY(dialogs.Problems().contains(QStringLiteral("2 scripted answer(s) not used")));
        // Reset drops the two waiting answers, after which nothing is left to report.
        dialogs.Reset();
        QVERIFY(dialogs.Problems().isEmpty());
    }

    // A script acts inside the shown form; the form's own result is the answer.
    void modalScriptActsInsideTheForm() {
        TScriptedDialogs dialogs;
        QDialog form;
        form.setObjectName(QStringLiteral("frmTest"));
        form.setWindowTitle(QStringLiteral("Test Form"));
        auto* ok = new QPushButton(QStringLiteral("Ok"), &form);
        // 7 is neither QDialog::Accepted (1) nor Rejected (0), so it can reach ShowModal's caller
        // only through this button.
        QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.done(7); });
        bool sawItShown = false;
        dialogs.AnswerModal([&](QDialog& shown) {
            // The script must get the very form passed to ShowModal, and while it is on screen.
            sawItShown = shown.isVisible() && &shown == &form;
            QTest::mouseClick(shown.findChild<QPushButton*>(), Qt::LeftButton);
        });
        QCOMPARE(dialogs.ShowModal(form), 7);
        QVERIFY(sawItShown);
        QVERIFY(!form.isVisible());
        const auto calls = dialogs.CallsOf(TDialogKind::ShowModal);
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls[0].FormName, QStringLiteral("frmTest"));
        QCOMPARE(calls[0].Caption, QStringLiteral("Test Form"));

        // A plain result needs no script. The same form is shown again here and once more below,
        // so an earlier result must not stick to it.
        dialogs.AnswerModal(QDialog::Accepted);
        QCOMPARE(dialogs.ShowModal(form), int(QDialog::Accepted));
        // Closing the window counts as a reject in QDialog, hence Rejected.
        dialogs.AnswerModal([](QDialog& shown) { shown.close(); });
        QCOMPARE(dialogs.ShowModal(form), int(QDialog::Rejected));
        QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
    }

    // A form that will not close is a failure of the script, not a hang.
    void formLeftOpenIsAFailure() {
        TScriptedDialogs dialogs;
        TLockedDialog form;
        form.setObjectName(QStringLiteral("frmLocked"));
        // The script asks for Accepted, but the form ignores done. ShowModal must then hide the
        // form itself, answer Rejected and record one failure.
        dialogs.AnswerModal(QDialog::Accepted);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("frmLocked still open"));
        QCOMPARE(dialogs.ShowModal(form), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
        QCOMPARE(dialogs.Failures().size(), qsizetype(1));
    }

    // The real message box: exact buttons, icon, caption, plain text, default button.
    void qtMessageBox_data() {
        QTest::addColumn<TMsgButtons>("buttons");
        QTest::addColumn<TMsgResult>("defaultButton");
        // The button set and the default are kept as int, which Qt Test's table takes without a
        // further meta type.
        QTest::addColumn<int>("expectedButtons");
        QTest::addColumn<int>("expectedDefault");
        QTest::newRow("yes no cancel, yes")
            << TMsgButtons::YesNoCancel << TMsgResult::Yes
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            << int(QMessageBox::Yes);
        QTest::newRow("ok cancel, cancel")
            << TMsgButtons::OkCancel << TMsgResult::Cancel
            << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel);
        // Yes is not on a box with only Ok, so Ok has to become the default.
        QTest::newRow("ok, default not among them")
            << TMsgButtons::Ok << TMsgResult::Yes << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    }

    void qtMessageBox() {
        QFETCH(TMsgButtons, buttons);
        QFETCH(TMsgResult, defaultButton);
        QFETCH(int, expectedButtons);
        QFETCH(int, expectedDefault);
        TQtDialogs dialogs;
        // The values are copied out while the box is open and compared later. A QCOMPARE that
        // failed inside the lambda would return before the click, and the box would stay open.
        QString seenText;
        QString seenTitle;
        int seenButtons = 0;
        int seenDefault = 0;
        // -1 is no icon of QMessageBox, whose NoIcon is 0, so a value that was never read cannot
        // look like a real one.
        int seenIcon = -1;
        int seenFormat = -1;
        // Starts as true so that the check below passes only if the box was really looked at.
        bool hadParent = true;
        WhenModal([&](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            seenText = box.text();
            seenTitle = box.windowTitle();
            seenButtons = int(box.standardButtons());
            seenDefault = int(box.standardButton(box.defaultButton()));
            seenIcon = int(box.icon());
            seenFormat = int(box.textFormat());
            hadParent = box.parentWidget() != nullptr;
            // Pressing the default button closes the box, so the answer also shows which button
            // was the default.
            box.defaultButton()->click();
        });
        // The text looks like HTML. Qt would show it in bold if it were left to guess the format,
        // so the box must be set to plain text.
        const TMsgResult answer =
            dialogs.MessageBox(QStringLiteral("<b>not bold</b>"), QStringLiteral("Confirm"),
                               buttons, TMsgIcon::Warning, defaultButton);
        QCOMPARE(seenText, QStringLiteral("<b>not bold</b>"));
        QCOMPARE(seenFormat, int(Qt::PlainText));
        QCOMPARE(seenTitle, QStringLiteral("Confirm"));
        QCOMPARE(seenButtons, expectedButtons);
        QCOMPARE(seenDefault, expectedDefault);
        QCOMPARE(seenIcon, int(QMessageBox::Warning));
        QVERIFY(!hadParent);
        // The answer must match the default of the row: Yes and Cancel for the first two rows, Ok
        // for the last.
        const TMsgResult pressed = expectedDefault == int(QMessageBox::Yes) ? TMsgResult::Yes
                                   : expectedDefault == int(QMessageBox::Cancel)
                                       ? TMsgResult::Cancel
                                       : TMsgResult::Ok;
        QCOMPARE(answer, pressed);
    }

    // The sets with buttons of our own: their captions, and each button's answer.
    void qtMessageBoxOwnButtons_data() {
        QTest::addColumn<TMsgButtons>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<TMsgResult>("answer");
        // Listed in sorted order, because the test sorts what it sees: "&" comes before the
        // letters, so "&No" and "&Yes" stand before "All". The "&" marks the letter of the
        // keyboard shortcut.
        const QStringList replace = {"&No", "&Yes", "All", "Cancel"};
        QTest::newRow("replace: yes")
            << TMsgButtons::YesNoAllCancel << replace << "&Yes" << TMsgResult::Yes;
        QTest::newRow("replace: no")
            << TMsgButtons::YesNoAllCancel << replace << "&No" << TMsgResult::No;
        QTest::newRow("replace: all")
            << TMsgButtons::YesNoAllCancel << replace << "All" << TMsgResult::All;
        QTest::newRow("replace: cancel")
            << TMsgButtons::YesNoAllCancel << replace << "Cancel" << TMsgResult::Cancel;
        // This set has no Yes button although the test passes Yes as the default; the answer still
        // follows the button clicked.
        QTest::newRow("disk: reload")
            << TMsgButtons::OverwriteReloadCancel << QStringList({"Cancel", "Overwrite", "Reload"})
            << "Reload" << TMsgResult::Reload;
    }

    void qtMessageBoxOwnButtons() {
        QFETCH(TMsgButtons, buttons);
        QFETCH(QStringList, captions);
        QFETCH(QString, clicked);
        QFETCH(TMsgResult, answer);
        TQtDialogs dialogs;
        QStringList seen;
        WhenModal([&](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            QAbstractButton* click = nullptr;
            // The buttons are found by caption, since these sets have ones that are not among Qt's
            // standard buttons.
            for (QAbstractButton* button : box.buttons()) {
                seen << button->text();
                if (button->text() == clicked) click = button;
            }
            if (click) click->click();
        });
        const TMsgResult result =
            dialogs.MessageBox("q", "Replace", buttons, TMsgIcon::Question, TMsgResult::Yes);
        // The order of the buttons in the box depends on the platform's style, so only the set of
        // captions is compared.
        seen.sort();
        QCOMPARE(seen, captions);
        QCOMPARE(result, answer);
    }

    void qtMessageBoxEscapeCancels() {
        TQtDialogs dialogs;
        // Escape must give Cancel, neither None nor the default Yes.
        WhenModal([](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); });
        QCOMPARE(dialogs.MessageBox("q", "Confirm", TMsgButtons::YesNoCancel, TMsgIcon::Question,
                                    TMsgResult::Yes),
                 TMsgResult::Cancel);
    }

    void qtErrorBox() {
        TQtDialogs dialogs;
        int seenIcon = -1;
        QString seenTitle;
        int seenButtons = 0;
        WhenModal([&](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            seenIcon = int(box.icon());
            seenTitle = box.windowTitle();
            seenButtons = int(box.standardButtons());
            // The box has Ok alone, and clicking it is what lets ShowError return.
            box.button(QMessageBox::Ok)->click();
        });
        dialogs.ShowError(QStringLiteral("Cannot open file x."), QStringLiteral("Dazirever"));
        QCOMPARE(seenIcon, int(QMessageBox::Critical));
        QCOMPARE(seenTitle, QStringLiteral("Dazirever"));
        QCOMPARE(seenButtons, int(QMessageBox::Ok));
    }

    // A message quoting a name of megabytes shows its start only (the layout of the whole text
    // would freeze the box).
    void qtBoxesShowAHugeTextCut() {
        TQtDialogs dialogs;
        // 1 << 20 is 1,048,576 letters, with "Delete [" before and "]?" after them, so both the
        // closing bracket and the question mark lie past the cut.
        const QString huge = "Delete [" + QString(1 << 20, 'n') + "]?";
        QStringList seen;
        const auto answer = [&](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            seen << box.text();
            // One lambda serves both boxes: the error box has Ok, while the YesNo box has none and
            // is closed with Yes.
            box.button(box.standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Yes)
                ->click();
        };
        WhenModal(answer);
        dialogs.ShowError(huge, QStringLiteral("Dazirever"));
        // The first WhenModal is used up by the error box, so the second box needs its own.
        WhenModal(answer);
        dialogs.MessageBox(huge, QStringLiteral("Confirm"), TMsgButtons::YesNo, TMsgIcon::Question,
                           TMsgResult::No);
        QCOMPARE(seen.size(), 2);
        for (const QString& text : seen) {
            // The text shown is the first kShownTextLimit characters followed by one ellipsis
            // character (U+2026).
            QCOMPARE(text, huge.left(kShownTextLimit) + QChar(0x2026));
        }
    }

    // The open dialog gets the filter in Qt's form and hands back the chosen path.
    void qtOpenDialog() {
        TQtDialogs dialogs;
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("pick.ini")));
        // The file is created, empty, so that the dialog has an existing file to select and
        // accept.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList seenFilters;
        WhenModal([&](QWidget& modal) {
            auto& dialog = static_cast<QFileDialog&>(modal);
            seenFilters = dialog.nameFilters();
            dialog.setDirectory(dir.path());
            dialog.selectFile(file.fileName());
            // accept is protected in QFileDialog but public in QDialog. It is virtual, so the call
            // through the base class still runs the file dialog's own version.
            static_cast<QDialog&>(dialog).accept();
        });
        QString name;
        QVERIFY(dialogs.OpenFileName(nullptr, QStringLiteral("IniFiles(*.ini)|*.ini"), name));
        QCOMPARE(seenFilters, QStringList{QStringLiteral("IniFiles(*.ini)")});
        // The temporary folder may be reached through a symbolic link, so the paths are compared
        // with links resolved.
        QCOMPARE(QFileInfo(name).canonicalFilePath(), QFileInfo(file).canonicalFilePath());

        WhenModal([](QWidget& modal) { static_cast<QDialog&>(modal).reject(); });
        QString kept = QStringLiteral("kept");
        // On a cancel the caller's name stays as it was, as with the scripted dialogs.
        QVERIFY(!dialogs.SaveFileName(nullptr, QString(), kept));
        QCOMPARE(kept, QStringLiteral("kept"));
    }

    void qtFontDialog() {
        TQtDialogs dialogs;
        QFont initial(QStringLiteral("DejaVu Sans"));
        initial.setPointSize(13);
        QFont seen;
        WhenModal([&](QWidget& modal) {
            auto& dialog = static_cast<QFontDialog&>(modal);
            // Read before accepting: this shows that the dialog opened with the caller's font, and
            // the size of chosen below shows that the font also came back.
            seen = dialog.currentFont();
            dialog.accept();
        });
        QFont chosen;
        QVERIFY(dialogs.ChooseFont(nullptr, initial, chosen));
        QCOMPARE(seen.pointSize(), 13);
        QCOMPARE(chosen.pointSize(), 13);
        WhenModal([](QWidget& modal) { static_cast<QDialog&>(modal).reject(); });
        QFont untouched(QStringLiteral("Serif"), 20);
        // A rejected dialog must leave the output font alone, so it keeps its own 20 points and
        // does not take the 13 of initial.
        QVERIFY(!dialogs.ChooseFont(nullptr, initial, untouched));
        QCOMPARE(untouched.pointSize(), 20);
    }

    // The design font: an installed family as asked; without Tahoma, a font whose captions fit
    // the room Tahoma's would take.
    void designFont() {
        // value(0) gives an empty string if there are no fonts at all, where indexing would go out
        // of range; the next line then stops the test.
        const QString installed = QFontDatabase::families().value(0);
        QVERIFY(!installed.isEmpty());
        const QFont exact = DesignFont(installed, 13);
        QCOMPARE(exact.family(), installed);
        QCOMPARE(exact.pixelSize(), 13);
        for (int height : {12, 21}) {
            const QFont design = DesignFont(QStringLiteral("Tahoma"), height);
            QVERIFY(design.pixelSize() <= height);
            QVERIFY(design.pixelSize() * 3 >= height * 2);
            if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
                // The room for the caption grows with the height: 42 pixels at 12 and 73.5 at 21.
                // It is checked only where Tahoma is missing, since otherwise no other font takes
                // its place.
                QVERIFY(QFontMetrics(design).horizontalAdvance(QStringLiteral("Replace")) <=
                        42.0 / 12.0 * height);
            }
        }
        // Other missing families keep their height.
        QCOMPARE(DesignFont(QStringLiteral("No Such Family 1234"), 11).pixelSize(), 11);
    }

    void qtShowModalReturnsTheFormsResult() {
        TQtDialogs dialogs;
        QDialog form;
        // The timer fires inside the form's own event loop, once ShowModal is running. 5 is
        // neither Accepted nor Rejected, so the form's number must come back unchanged.
        QTimer::singleShot(0, &form, [&form] { form.done(5); });
        QCOMPARE(dialogs.ShowModal(form), 5);
    }
};

// Returns qExec's result, which is 0 when no test failed, so a caller can tell failure from any
// other value.
int RunDialogsTests(int argc, char** argv) {
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DialogsTest.moc"
