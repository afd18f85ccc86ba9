// The standard edit commands without the main window: what they can do on the focused text
// control, carrying them out, a control of another window not counting, and Ctrl+Z going on to
// the window's own command while the control has no typing to undo.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "editor/TextEditCommands.h"

class TextEditCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        FEdit = new QLineEdit(FWindow.get());
        FMemo = new QPlainTextEdit(FWindow.get());
        layout->addWidget(FEdit);
        layout->addWidget(FMemo);
        FCommands = new TTextEditCommands(*FWindow);
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    }
    void cleanup() { FWindow.reset(); }

    void StatesFollowTheFocusedControl() {
        FEdit->setFocus();
        QTRY_COMPARE(FCommands->Focused(), FEdit);
        TTextEditCommands::TStates states = FCommands->States();
        QVERIFY(!states.Copy && !states.Cut && !states.SelectAll && !states.Undo);
        QTest::keyClicks(FEdit, "abc");
        FEdit->selectAll();
        states = FCommands->States();
        QVERIFY(states.Copy && states.Cut && states.Delete && states.SelectAll && states.Undo);
        FEdit->setReadOnly(true);
        states = FCommands->States();
        QVERIFY(states.Copy && !states.Cut && !states.Delete && !states.Paste && !states.Undo);

        FMemo->setFocus();
        QTRY_COMPARE(FCommands->Focused(), FMemo);
        QVERIFY(!FCommands->States().SelectAll);
    }

    void CommandsActOnTheFocusedControl() {
        FMemo->setFocus();
        QTRY_COMPARE(FCommands->Focused(), FMemo);
        QTest::keyClicks(FMemo, "one two");
        FCommands->Run(TTextEditCommands::TCommand::SelectAll);
        FCommands->Run(TTextEditCommands::TCommand::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QString("one two"));
        FCommands->Run(TTextEditCommands::TCommand::Delete);
        QCOMPARE(FMemo->toPlainText(), QString());
        QVERIFY(FCommands->States().Paste);
        FEdit->setFocus();
        QTRY_COMPARE(FCommands->Focused(), FEdit);
        FCommands->Run(TTextEditCommands::TCommand::Paste);
        QCOMPARE(FEdit->text(), QString("one two"));
        FCommands->Run(TTextEditCommands::TCommand::Undo);
        QCOMPARE(FEdit->text(), QString());
    }

    // A line edit of another window (a dialog) is not the window's text control.
    void AnotherWindowsControlDoesNotCount() {
        QWidget dialog;
        auto* edit = new QLineEdit(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(FCommands->Focused(), nullptr);
    }

    // Ctrl+Z undoes typing in the control while there is some, then reaches the window.
    void UndoKeyGoesToTheWindowWithNothingTyped() {
        int windowUndos = 0;
        auto* undo = new QAction(FWindow.get());
        undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        FWindow->addAction(undo);
        connect(undo, &QAction::triggered, [&windowUndos] { ++windowUndos; });
        FEdit->setFocus();
        QTRY_COMPARE(FCommands->Focused(), FEdit);
        QTest::keyClicks(FEdit, "x");
        QTest::keyClick(FEdit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FEdit->text(), QString());
        QCOMPARE(windowUndos, 0);
        QTest::keyClick(FEdit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(windowUndos, 1);
    }

private:
    std::unique_ptr<QWidget> FWindow;
    QLineEdit* FEdit = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    TTextEditCommands* FCommands = nullptr;
};

QTEST_MAIN(TextEditCommandsTest)
#include "TextEditCommandsTest.moc"
