// The raw text view of the main window, driven with real clicks and keys: loading a section into
// the memo, writing it back when switching to the grid, and typed text kept across section
// changes, deletes, saves and closing.

#include <QTest>

#include "PaneDriver.h"

// Checks that the memo acts as a buffer between the user and the document. Typed text reaches the
// document when the view is switched, another section is clicked, a section is deleted, or the
// file is saved or the window closed. It goes to the section it was typed for, even if the
// selection has moved on. A changed section is written anew, so it moves to the end of the
// document while the list keeps its order. Keys go to the focused control, so the tests call
// OpenMemo before they type, then compare document, list, grid and memo.
class TextViewTest : public QObject {
    Q_OBJECT

    static bool Marked(const TPaneDriver& d) { return d.Title().startsWith('*'); }

    // Switches to the memo and puts the focus in it.
    static void OpenMemo(TPaneDriver& d) {
        // SwitchEditor toggles between the two views, so this helper expects the grid to be
        // showing; called with the memo open it would switch back.
        d.SwitchEditor();
        QVERIFY(d.Memo()->isVisible());
        QVERIFY(!d.Grid()->isVisible());
        d.Memo()->setFocus(Qt::MouseFocusReason);
        // Pending events are handled first, so that the focus change has taken effect before a
        // test sends keys.
        QApplication::processEvents();
    }
    // Replaces the memo's whole text by typing lines (Ctrl+A, then the lines with Enter).
    static void RetypeMemo(TPaneDriver& d, const QStringList& lines) {
        // Return is pressed only between lines, so {"a=1", "b=2"} leaves no final line break. A
        // last empty string adds one: {"a=1", ""} gives "a=1" and a line break.
        d.Key(Qt::Key_A, Qt::ControlModifier);
        d.Key(Qt::Key_Delete);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) d.Key(Qt::Key_Return);
            d.Type(lines[i]);
        }
    }

private slots:
    // Looking at the memo must not count as an edit. A needless write-back would put Server behind
    // Client and mark the document, which the comparison of the whole text would catch.
    void switchingWithoutTypingChangesNothing() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        const std::string before = d.Document().SaveToText();
        OpenMemo(d);
        QCOMPARE(d.MemoText(), QString("host=alpha\nport=80"));
        QVERIFY(!d.Memo()->isReadOnly());
        d.SwitchEditor();
        QVERIFY(d.Grid()->isVisible());
        QVERIFY(!d.Memo()->isVisible());
        QCOMPARE(d.Document().SaveToText(), before);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
        QVERIFY(!Marked(d));
    }

    void aChangedLineIsWrittenBackAndTheSectionGoesLast() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        // The cursor goes to the end of the text, after "port=80". Two Backspaces remove "80", and
        // "81" takes its place.
        d.Key(Qt::Key_End, Qt::ControlModifier);
        d.Key(Qt::Key_Backspace);
        d.Key(Qt::Key_Backspace);
        d.Type("81");
        d.SwitchEditor();
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=81"}));
        // The document now has Server last, but the list still shows it first, so positions in the
        // two no longer match.
        QCOMPARE(d.SectionNames(), TLines({"Client", "Server"}));
        QCOMPARE(d.Captions(), TLines({"Server", "Client"}));
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=81"}));
        QVERIFY(Marked(d));
    }

    // The typed line stays "a = 1" in the document and in the saved file. Only parsing the file
    // again drops the blanks and gives "a=1".
    void blanksAroundEqualsAreKeptUntilTheFileIsReadAgain() {
        TPaneDriver d;
        const std::string path = d.OpenData("server-client.ini");
        OpenMemo(d);
        d.Key(Qt::Key_End, Qt::ControlModifier);
        d.Key(Qt::Key_Return);
        d.Type("a = 1");
        d.SwitchEditor();
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=80", "a = 1"}));
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(path),
                 std::string("[Client]\r\nserver=alpha\r\n\r\n"
                             "[Server]\r\nhost=alpha\r\nport=80\r\na = 1\r\n\r\n"));
        d.Window().OpenFile(path);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=80", "a=1"}));
    }

    // The line without an equals sign has an empty key, just like "=v", so both end up as the
    // single entry "=v". An empty line between others becomes "=", whereas a line break at the
    // very end starts no further entry.
    void writeBackRules_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("repeated name keeps the first value")
            << QStringList({"k=1", "k=2"}) << QStringList({"k=1"});
        QTest::newRow("empty line becomes an empty key")
            << QStringList({"a=1", "", "b=2"}) << QStringList({"a=1", "=", "b=2"});
        QTest::newRow("line without equals takes the value of a line starting with =")
            << QStringList({"note", "=v"}) << QStringList({"=v"});
        QTest::newRow("final line break adds no line")
            << QStringList({"a=1", ""}) << QStringList({"a=1"});
    }
    void writeBackRules() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, stored);
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        RetypeMemo(d, typed);
        d.SwitchEditor();
        QCOMPARE(d.Lines("Server"), stored);
    }

    // An emptied memo leaves its section in the document, empty.
    void anEmptiedMemoLeavesAnEmptySection() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        d.Key(Qt::Key_A, Qt::ControlModifier);
        // Shift+Del deletes a section when the list has the focus. Here it must remove only the
        // selected text.
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.MemoText(), QString());
        d.SwitchEditor();
        // The emptied section is still written back, so its header survives and moves to the end
        // like that of any changed section.
        QCOMPARE(d.SectionNames(), TLines({"Client", "Server"}));
        QCOMPARE(d.Lines("Server"), TLines());
        QVERIFY(d.Rows().isEmpty());
        QVERIFY(Marked(d));
    }

    void shiftDelDeletesTheSelectedText() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        // Home and Shift+End select "host=alpha" without its line break. An empty first line is
        // left, which the write-back turns into "=".
        d.Key(Qt::Key_Home, Qt::ControlModifier);
        d.Key(Qt::Key_End, Qt::ShiftModifier);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.MemoText(), QString("\nport=80"));
        QVERIFY(d.Memo()->document()->isModified());
        QCOMPARE(d.Captions(), TLines({"Server", "Client"}));  // no section was deleted
        d.SwitchEditor();
        QCOMPARE(d.Lines("Server"), TLines({"=", "port=80"}));
    }

    // In the section list the same key starts an add, so the test makes sure that it does not
    // reach the list or the grid while the memo has the focus.
    void insertInTheMemoAddsNothing() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        d.Key(Qt::Key_Insert);
        QCOMPARE(d.Captions(), TLines({"Server", "Client"}));
        QVERIFY(!d.List()->IsEditing());
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
        QCOMPARE(d.MemoText(), QString("host=alpha\nport=80"));
    }

    // Text typed for one section is written to it before another section is shown.
    void aClickOnAnotherSectionWritesTheTypedTextFirst() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        RetypeMemo(d, {"host=alpha", "port=81"});
        d.ClickSection(1);
        QCOMPARE(d.MemoText(), QString("server=alpha"));
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=81"}));
        QVERIFY(Marked(d));
        // After the click the memo belongs to Client. Switching back must not write its text into
        // Server or bring Server's lines into the grid.
        d.SwitchEditor();
        QCOMPARE(d.Rows(), TLines({"server=alpha"}));
        QCOMPARE(d.Lines("Client"), TLines({"server=alpha"}));
    }

    // The selection moved by keyboard while the memo shows a changed section: the text goes to
    // the section it was typed for, and the grid then shows the selected section.
    void switchingBackAfterAKeyboardMoveWritesToTheMemosSection() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        RetypeMemo(d, {"host=beta"});
        // A keyboard move changes the selection without loading the section, so the memo still
        // holds Server's text while Client is selected.
        d.FocusList();
        d.Key(Qt::Key_Down);
        QCOMPARE(d.List()->ItemIndex(), 1);
        d.SwitchEditor();
        QCOMPARE(d.Lines("Server"), TLines({"host=beta"}));
        QCOMPARE(d.Lines("Client"), TLines({"server=alpha"}));
        QCOMPARE(d.Rows(), TLines({"server=alpha"}));
        // A grid edit now goes to the section the grid shows.
        d.EditCell(1, 1, "gamma");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Left);
        QCOMPARE(d.Lines("Client"), TLines({"server=gamma"}));
        QCOMPARE(d.Lines("Server"), TLines({"host=beta"}));
    }

    // Deleting Client replaces the memo's content, so the text typed for Server has to be written
    // before that happens.
    void deletingAnotherSectionKeepsTheTypedText() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        OpenMemo(d);
        RetypeMemo(d, {"host=beta"});
        d.FocusList();
        d.Key(Qt::Key_Down);
        // Client has an entry, so its delete asks first and needs an answer prepared.
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.SectionNames(), TLines({"Server"}));
        QCOMPARE(d.Lines("Server"), TLines({"host=beta"}));
        // No section is selected: the memo is empty and cannot be typed into.
        QCOMPARE(d.MemoText(), QString());
        QVERIFY(d.Memo()->isReadOnly());
        // With no section selected, the empty memo must not be written anywhere; Server keeps
        // host=beta.
        d.SwitchEditor();
        QCOMPARE(d.Lines("Server"), TLines({"host=beta"}));
    }

    void aChangedMemoIsSaved() {
        TPaneDriver d;
        const std::string path = d.OpenData("server-client.ini");
        OpenMemo(d);
        RetypeMemo(d, {"host=beta"});
        // Saving has to take over the memo's text first, as it is not in the document yet. The
        // file then has Client before the rewritten Server.
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(path), std::string("[Client]\r\nserver=alpha\r\n\r\n"
                                              "[Server]\r\nhost=beta\r\n\r\n"));
        QVERIFY(!Marked(d));
        // The save already wrote the text back, so the switch finds nothing new and must not mark
        // the document again.
        d.SwitchEditor();
        QVERIFY(!Marked(d));
        QCOMPARE(d.Rows(), TLines({"host=beta"}));
    }

    void aChangedMemoIsOfferedForSavingOnClose() {
        TPaneDriver d;
        const std::string path = d.OpenData("server-client.ini");
        OpenMemo(d);
        RetypeMemo(d, {"host=beta"});
        // Typed text that is still only in the memo has to count as a change, or the window would
        // close without asking. Yes writes it to the file, and the close goes through.
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Yes);
        QVERIFY(d.Window().close());
        QCOMPARE(d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox).size(), std::size_t(1));
        QCOMPARE(ReadBytes(path), std::string("[Client]\r\nserver=alpha\r\n\r\n"
                                              "[Server]\r\nhost=beta\r\n\r\n"));
    }

    void theMemoUsesTheEditorFont() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        QCOMPARE(d.Memo()->font(), d.List()->font());
        QCOMPARE(d.Memo()->font(), d.Grid()->font());
    }

    // A changed memo and a cell edit are committed before the view changes.
    void anOpenCellEditIsWrittenBeforeTheMemoShows() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        // The cell edit is left open, without Return. The switch has to commit it before the memo
        // is loaded, or the memo would show port=80 and a later write-back could restore the old
        // value.
        d.EditCell(1, 2, "81");
        d.SwitchEditor();
        QCOMPARE(d.MemoText(), QString("host=alpha\nport=81"));
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=81"}));
    }
};

// The private slots run one after another in a single application, each with a driver and a window
// of its own.
QTEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
