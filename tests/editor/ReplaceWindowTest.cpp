// Replace through the main window: the dialog answered by clicks and typing, Ctrl+R pressed on the
// window, the prompt answered through the scripted dialogs; then the document's bytes, the
// status bar, the undo steps and where the keyboard focus is.

#include <QTest>
#include <QUndoStack>

#include "PaneDriver.h"
#include "settings/Options.h"

class ReplaceWindowTest : public QObject {
    Q_OBJECT

    using TInput = TPaneDriver::TFindInput;

    static TInput Input(const QString& find, const QString& replacement, bool all) {
        TInput input;
        input.Text = find;
        input.Replace = replacement;
        input.ReplaceAll = all;
        return input;
    }

    // The document as a keep-layout save writes it.
    static std::string Bytes(const TPaneDriver& d) { return d.Document().SaveToText(); }

    static void UndoKey(TPaneDriver& d) {
        d.FocusList();
        d.Key(Qt::Key_Z, Qt::ControlModifier);
    }
    static void RedoKey(TPaneDriver& d) {
        d.FocusList();
        d.Key(Qt::Key_Y, Qt::ControlModifier);
    }

    static std::vector<TDialogCall> Prompts(const TPaneDriver& d) {
        std::vector<TDialogCall> prompts;
        for (const TDialogCall& call : d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox)) {
            if (call.Text == "Replace this occurrence?") prompts.push_back(call);
        }
        return prompts;
    }

    static void Open(TPaneDriver& d) {
        d.OpenData("server-client.ini");
        IniOptions->KeepLayout = true;
    }

private slots:
    void replaceAllIsOneStepThatUndoesToTheBytesOpened() {
        TPaneDriver d;
        Open(d);
        const std::string before = Bytes(d);
        d.Replace(Input("alpha", "omega", true));
        QCOMPARE(d.Status(), QString("Replaced 2 occurrences in 2 entries"));
        const std::string after = Bytes(d);
        QCOMPARE(after, std::string("[Server]\r\nhost=omega\r\nport=80\r\n\r\n[Client]\r\n"
                                    "server=omega\r\n\r\n"));
        QVERIFY(Prompts(d).empty());
        QCOMPARE(d.Window().UndoStack().count(), 1);
        QCOMPARE(d.Action("actUndoChange")->text(),
                 QString("Undo Change: replace 'alpha' with 'omega'"));
        QVERIFY(d.Title().startsWith('*'));
        // The grid shows the section it showed, read again.
        QCOMPARE(d.Rows(), TLines({"host=omega", "port=80"}));
        UndoKey(d);
        QCOMPARE(Bytes(d), before);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
        RedoKey(d);
        QCOMPARE(Bytes(d), after);
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    void aRenamedSectionShowsInTheListAndUndoes() {
        TPaneDriver d;
        Open(d);
        TInput input = Input("Client", "Customer", true);
        input.Key = false;
        input.Value = false;
        d.Replace(input);
        QCOMPARE(d.Captions(), TLines({"Server", "Customer"}));
        QCOMPARE(d.Sections(), d.Captions());
        UndoKey(d);
        QCOMPARE(d.Captions(), TLines({"Server", "Client"}));
    }

    // No, then Yes: the first match stays, the second is replaced, as a step of its own.
    void thePromptedWalkAsksAtEachMatch() {
        TPaneDriver d;
        Open(d);
        const std::string before = Bytes(d);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::No);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Yes);
        d.Replace(Input("alpha", "beta", false));
        const std::vector<TDialogCall> prompts = Prompts(d);
        QCOMPARE(prompts.size(), std::size_t(2));
        QCOMPARE(prompts[0].Buttons, TMsgButtons::YesNoAllCancel);
        QCOMPARE(d.Status(), QString("Replaced 1 occurrence in 1 entry"));
        QCOMPARE(Bytes(d), std::string("[Server]\r\nhost=alpha\r\nport=80\r\n\r\n[Client]\r\n"
                                       "server=beta\r\n\r\n"));
        QCOMPARE(d.Window().UndoStack().count(), 1);
        // The replaced value is selected and has the focus.
        QCOMPARE(d.SelectedSection(), 1);
        QCOMPARE(d.Focus(), static_cast<QWidget*>(d.Grid()));
        QCOMPARE(d.Grid()->Row(), 1);
        QCOMPARE(d.Grid()->Col(), 1);
        UndoKey(d);
        QCOMPARE(Bytes(d), before);
        RedoKey(d);
        QCOMPARE(d.Document().GetString("Client", "server", ""), std::string("beta"));
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    // All replaces this match and every further one without asking again, as one step; Cancel
    // stops.
    void allGoesOnWithoutAskingAndCancelStops() {
        TPaneDriver d;
        Open(d);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::All);
        d.Replace(Input("a", "A", false));
        QCOMPARE(Prompts(d).size(), std::size_t(1));
        // Two in each "alpha"; no section name or key holds an "a".
        QCOMPARE(d.Status(), QString("Replaced 4 occurrences in 2 entries"));
        QCOMPARE(d.Window().UndoStack().count(), 1);

        TPaneDriver c;
        Open(c);
        const std::string before = Bytes(c);
        c.Fixture.Dialogs.AnswerMessage(TMsgResult::Cancel);
        c.Replace(Input("alpha", "x", false));
        QCOMPARE(Prompts(c).size(), std::size_t(1));
        QCOMPARE(Bytes(c), before);
        QCOMPARE(c.Status(), QString("Replaced 0 occurrences in 0 entries"));
        QCOMPARE(c.Window().UndoStack().count(), 0);
    }

    // Yes at a section's name renames it and the walk goes on into its entries; a replacement
    // holding the find text is not found again; All at the next match does the rest.
    void theWalkGoesOnBehindEachReplacementAndEnds() {
        TPaneDriver d;
        Open(d);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Yes);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::All);
        d.Replace(Input("er", "ERer", false));
        QCOMPARE(Prompts(d).size(), std::size_t(2));
        QCOMPARE(d.Status(), QString("Replaced 4 occurrences in 2 entries"));
        QCOMPARE(d.Captions(), TLines({"SERervERer", "Client"}));
        QCOMPARE(Bytes(d), std::string("[SERervERer]\r\nhost=alpha\r\nport=80\r\n\r\n[Client]\r\n"
                                       "sERervERer=alpha\r\n\r\n"));
        QCOMPARE(d.Window().UndoStack().count(), 2);
        UndoKey(d);
        UndoKey(d);
        QCOMPARE(d.Captions(), TLines({"Server", "Client"}));
        QCOMPARE(d.Document().GetString("Client", "server", ""), std::string("alpha"));
    }

    // With the raw text shown, text typed there is written first and the replaced lines show.
    void theRawTextViewShowsTheReplacement() {
        TPaneDriver d;
        Open(d);
        d.SwitchEditor();
        d.Memo()->setFocus();
        d.Key(Qt::Key_End, Qt::ControlModifier);
        d.Key(Qt::Key_Return);
        d.Type("extra=alpha");
        d.Replace(Input("alpha", "omega", true));
        QCOMPARE(d.Status(), QString("Replaced 3 occurrences in 3 entries"));
        // The section's own text: the blank line before the next section stays where it was.
        QCOMPARE(d.MemoText(), QString("host=omega\nport=80\n\nextra=omega"));
        QCOMPARE(d.Document().GetString("Client", "server", ""), std::string("omega"));
    }

    void nothingFoundIsSaid() {
        TPaneDriver d;
        Open(d);
        d.Replace(Input("zzz", "y", true));
        QCOMPARE(d.Status(), QString("No occurrence of [zzz] found"));
        d.Replace(Input("zzz", "y", false));
        QCOMPARE(d.Status(), QString("No occurrence of [zzz] found"));
        QVERIFY(Prompts(d).empty());
        QCOMPARE(d.Window().UndoStack().count(), 0);
    }

    // A result that would not store as itself: the message names it and nothing changes.
    void aRefusedWordChangesNothing() {
        TPaneDriver d;
        Open(d);
        const std::string before = Bytes(d);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.Replace(Input("host", ";host", true));
        const auto calls = d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(calls.size(), std::size_t(1));
        QVERIFY2(calls[0].Text.startsWith("Cannot replace in key 'host' in section [Server]"),
                 qPrintable(calls[0].Text));
        QCOMPARE(Bytes(d), before);
        QCOMPARE(d.Window().UndoStack().count(), 0);
    }

    // After Find the matched cell has the focus, so F2 edits what matched; a section name's
    // match puts the focus on the section list.
    void theMatchHasTheFocus() {
        TPaneDriver d;
        Open(d);
        d.Find("80");
        QCOMPARE(d.Focus(), static_cast<QWidget*>(d.Grid()));
        QCOMPARE(d.Grid()->Row(), 2);
        QCOMPARE(d.Grid()->Col(), 1);
        d.Key(Qt::Key_F2);
        QVERIFY(d.Grid()->EditorMode());
        QCOMPARE(d.Grid()->Col(), 1);
        d.Key(Qt::Key_Escape);
        TInput key;
        key.Text = "port";
        d.Find(key);
        QCOMPARE(d.Focus(), static_cast<QWidget*>(d.Grid()));
        QCOMPARE(d.Grid()->Col(), 0);
        d.Find("Client");
        QCOMPARE(d.SelectedSection(), 1);
        QCOMPARE(d.Focus(), static_cast<QWidget*>(d.List()));
    }

    void regularExpressionsFindAndReplace() {
        TPaneDriver d;
        Open(d);
        TInput find;
        find.Text = "^p.rt$";
        find.Regex = true;
        d.Find(find);
        QCOMPARE(d.Status(), QString("Found [^p.rt$] in port="));
        TInput replace = Input("(al)(pha)", "\\2-\\1", true);
        replace.Regex = true;
        d.Replace(replace);
        QCOMPARE(d.Document().GetString("Server", "host", ""), std::string("pha-al"));
        QCOMPARE(d.Status(), QString("Replaced 2 occurrences in 2 entries"));
    }

    void aBadPatternIsToldAndNothingIsSearched() {
        TPaneDriver d;
        Open(d);
        d.Find("port");
        const QString status = d.Status();
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        TInput bad;
        bad.Text = "a(";
        bad.Regex = true;
        d.Find(bad);
        const auto calls = d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls[0].Text,
                 QString("Invalid regular expression 'a(': unmatched parenthesis at position 2"));
        QCOMPARE(d.Status(), status);
    }
};

QTEST_MAIN(ReplaceWindowTest)
#include "ReplaceWindowTest.moc"
