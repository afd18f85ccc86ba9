// Document undo and redo in the main window, driven with keys and clicks: every kind of change is
// one step that Ctrl+Z takes back and Ctrl+Y makes again, exactly, with the modified mark
// following the state last saved; a keep-layout save after an undo writes what it wrote before
// the step; typing in an open editor is undone first; opening, new documents and reloading start
// without steps; a long session undoes back to the file as opened.

#include <QImage>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>
#include <functional>

#include "PaneDriver.h"
#include "settings/Options.h"

namespace {

// Everything the document holds, and the section list beside it.
QString Snapshot(const TPaneDriver& d) {
    return QString::fromStdString(d.Document().SaveToText()) + "|" + d.SectionNames().join(",");
}

bool Marked(const TPaneDriver& d) {
    return d.Title().startsWith('*');
}

using TStep = std::function<void(TPaneDriver&)>;

void ChangeValue(TPaneDriver& d, int row, const QString& value) {
    d.EditCell(1, row, value);
    d.Key(Qt::Key_Return);
    d.Key(Qt::Key_Tab);
}

void AddSection(TPaneDriver& d, const QString& name) {
    d.FocusList();
    d.Key(Qt::Key_Insert);
    QTest::keyClicks(d.List()->CaptionEditor(), name);
    d.Key(Qt::Key_Return);
}

void RenameSection(TPaneDriver& d, int index, const QString& name) {
    d.ClickSection(index);
    d.Key(Qt::Key_F2);
    QLineEdit* editor = d.List()->CaptionEditor();
    editor->selectAll();
    QTest::keyClicks(editor, name);
    d.Key(Qt::Key_Return);
}

void DeleteSection(TPaneDriver& d, int index) {
    d.ClickSection(index);
    d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
    d.Key(Qt::Key_Delete, Qt::ShiftModifier);
}

// Insert, the value, then the key: one row filled in two cells.
void InsertRow(TPaneDriver& d, const QString& key, const QString& value) {
    d.ClickCell(1, 1);
    d.Key(Qt::Key_Insert);
    d.Type(value);
    d.Key(Qt::Key_Return);
    d.Key(Qt::Key_Left);
    d.Type(key);
    d.Key(Qt::Key_Return);
    d.Key(Qt::Key_Down);
}

void DeleteEntry(TPaneDriver& d, int row) {
    d.ClickCell(0, row);
    d.Key(Qt::Key_Delete, Qt::ShiftModifier);
}

void EditRawText(TPaneDriver& d, const QString& text) {
    d.SwitchEditor();
    d.Memo()->setFocus();
    d.Memo()->selectAll();
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) d.Key(Qt::Key_Return);
        d.Type(lines[i]);
    }
    d.SwitchEditor();
}

// The keys go to the section list, where no text control has anything to undo.
void Undo(TPaneDriver& d) {
    d.FocusList();
    d.Key(Qt::Key_Z, Qt::ControlModifier);
}
void Redo(TPaneDriver& d, bool shiftZ = false) {
    d.FocusList();
    if (shiftZ) {
        d.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        d.Key(Qt::Key_Y, Qt::ControlModifier);
    }
}

QImage Picture(const QAction& action) {
    return action.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

int Opaque(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// Comments, blank lines, spacing and text before the first section: a keep-layout save keeps
// them, and an undo must give back what it needs to.
const char* const kCommented =
    "; settings\r\n\r\n[Server]\r\n; the host\r\nhost = alpha\r\n\r\n  port=80\r\n"
    "[Client]\r\n# client side\r\nserver =alpha\r\n\r\n[Log]\r\nlevel=info\r\n";

}  // namespace

Q_DECLARE_METATYPE(TStep)

class UndoTest : public QObject {
    Q_OBJECT

    static void VerifyConsistent(const TPaneDriver& d) {
        QCOMPARE(d.Captions(), d.Sections());
        QCOMPARE(d.Sections(), d.SectionNames());
    }

private slots:
    void eachKindOfChangeIsOneStep_data() {
        QTest::addColumn<TStep>("step");
        QTest::addColumn<QString>("caption");
        QTest::newRow("add section")
            << TStep([](TPaneDriver& d) { AddSection(d, "Extra"); }) << "add section [Extra]";
        QTest::newRow("rename section")
            << TStep([](TPaneDriver& d) { RenameSection(d, 0, "Host"); })
            << "rename section [Server] to [Host]";
        QTest::newRow("delete section")
            << TStep([](TPaneDriver& d) { DeleteSection(d, 0); }) << "delete section [Server]";
        QTest::newRow("change value") << TStep([](TPaneDriver& d) { ChangeValue(d, 2, "8080"); })
                                      << "change entry [port] in [Server]";
        QTest::newRow("change key") << TStep([](TPaneDriver& d) {
            d.EditCell(0, 1, "name");
            d.Key(Qt::Key_Return);
            d.Key(Qt::Key_Down);
        }) << "change entry [name] in [Server]";
        QTest::newRow("insert and fill a row")
            << TStep([](TPaneDriver& d) { InsertRow(d, "k", "1"); }) << "add entry [k] in [Server]";
        QTest::newRow("delete entry") << TStep([](TPaneDriver& d) { DeleteEntry(d, 1); })
                                      << "delete entry [host] in [Server]";
        QTest::newRow("raw text written back")
            << TStep([](TPaneDriver& d) { EditRawText(d, "a=1\nport=80\nb"); })
            << "edit the raw text of [Server]";
    }

    void eachKindOfChangeIsOneStep() {
        QFETCH(TStep, step);
        QFETCH(QString, caption);
        TPaneDriver d;
        const std::string path = d.OpenData("server-client.ini");
        const QString before = Snapshot(d);
        step(d);
        const QString after = Snapshot(d);
        QVERIFY(after != before);
        QCOMPARE(d.Window().UndoStack().count(), 1);
        QVERIFY(d.Window().Modified() && Marked(d));
        QCOMPARE(d.Action("actUndoChange")->text(), "Undo Change: " + caption);
        QVERIFY(d.Action("actUndoChange")->isEnabled());

        Undo(d);
        QCOMPARE(Snapshot(d), before);
        VerifyConsistent(d);
        QVERIFY(!d.Window().Modified() && !Marked(d));
        QCOMPARE(d.Status(), QString());
        QCOMPARE(d.Action("actRedoChange")->text(), "Redo Change: " + caption);

        Redo(d);
        QCOMPARE(Snapshot(d), after);
        VerifyConsistent(d);
        QVERIFY(d.Window().Modified() && Marked(d));
        QCOMPARE(d.Status(), QString("Modified"));

        // Saved, the state after the step is the clean one: undo marks, redo unmarks.
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!d.Window().Modified());
        QCOMPARE(QString::fromStdString(ReadBytes(path)), after.left(after.lastIndexOf('|')));
        QCOMPARE(d.Window().UndoStack().count(), 1);
        Undo(d);
        QCOMPARE(Snapshot(d), before);
        QVERIFY(d.Window().Modified() && Marked(d));
        Redo(d, true);
        QCOMPARE(Snapshot(d), after);
        QVERIFY(!d.Window().Modified() && !Marked(d));
        VerifyConsistent(d);
    }

    // With keep-layout saving: a step, then a change of [Log], saved; both undone and saved
    // again, the file is byte for byte the one opened.
    void aKeepLayoutSaveAfterUndoWritesTheFileAsOpened_data() {
        QTest::addColumn<TStep>("step");
        QTest::newRow("delete section") << TStep([](TPaneDriver& d) { DeleteSection(d, 0); });
        QTest::newRow("rename section")
            << TStep([](TPaneDriver& d) { RenameSection(d, 0, "Host"); });
        QTest::newRow("delete entry") << TStep([](TPaneDriver& d) {
            d.ClickSection(0);
            DeleteEntry(d, 1);
        });
        QTest::newRow("change value") << TStep([](TPaneDriver& d) {
            d.ClickSection(0);
            ChangeValue(d, 2, "8080");
        });
        QTest::newRow("insert and fill a row") << TStep([](TPaneDriver& d) {
            d.ClickSection(0);
            InsertRow(d, "k", "1");
        });
        QTest::newRow("raw text written back") << TStep([](TPaneDriver& d) {
            d.ClickSection(1);
            EditRawText(d, "server=beta");
        });
    }

    void aKeepLayoutSaveAfterUndoWritesTheFileAsOpened() {
        QFETCH(TStep, step);
        TPaneDriver d;
        const std::string path = d.OpenText("commented.ini", kCommented);
        IniOptions->KeepLayout = true;
        step(d);
        d.ClickSection(static_cast<int>(d.SectionNames().indexOf("Log")));
        ChangeValue(d, 1, "debug");
        d.Key(Qt::Key_S, Qt::ControlModifier);
        const std::string saved = ReadBytes(path);
        QVERIFY(saved != kCommented);
        // The comments of the sections the step left alone are still there.
        QVERIFY(saved.find("# client side") != std::string::npos ||
                saved.find("; the host") != std::string::npos);
        QCOMPARE(d.Window().UndoStack().count(), 2);
        Undo(d);
        Undo(d);
        QVERIFY(d.Window().Modified());
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), QString(kCommented));
        // And once more forward: the file as saved the first time.
        Redo(d);
        Redo(d);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), QString::fromStdString(saved));
        VerifyConsistent(d);
    }

    // Keeping the layout, a rename changes the header line only and the raw text only the lines
    // typed differently: the section keeps its place and its comments.
    void keepingTheLayoutRenameAndRawTextChangeOnlyTheirLines_data() {
        QTest::addColumn<TStep>("step");
        QTest::addColumn<QString>("saved");
        const QString text = kCommented;
        QTest::newRow("rename") << TStep([](TPaneDriver& d) { RenameSection(d, 0, "Host"); })
                                << QString(text).replace("[Server]", "[Host]");
        // The raw text view shows the section's own text: comment, spacing and blank line.
        QTest::newRow("raw text") << TStep([](TPaneDriver& d) {
            d.ClickSection(0);
            EditRawText(d, "; the host\nhost = beta\n\n  port=80");
        }) << QString(text).replace("host = alpha", "host = beta");
        // A header typed there starts a section of its own right after it.
        QTest::newRow("raw text with a header")
            << TStep([](TPaneDriver& d) {
                   d.ClickSection(0);
                   EditRawText(d, "; the host\nhost = alpha\n[Extra]\nx=1");
               })
            << QString(text).replace("host = alpha\r\n\r\n  port=80\r\n",
                                     "host = alpha\r\n[Extra]\r\nx=1\r\n");
    }
    void keepingTheLayoutRenameAndRawTextChangeOnlyTheirLines() {
        QFETCH(TStep, step);
        QFETCH(QString, saved);
        TPaneDriver d;
        const std::string path = d.OpenText("commented.ini", kCommented);
        IniOptions->KeepLayout = true;
        step(d);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), saved);
        QCOMPARE(d.Captions().first(), d.SectionNames().first());
        Undo(d);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), QString(kCommented));
        VerifyConsistent(d);
    }

    // An undo shows the section and row it changed.
    void anUndoShowsTheSectionAndRowItChanged() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        ChangeValue(d, 2, "8080");
        d.ClickSection(1);
        Undo(d);
        QCOMPARE(d.SelectedSection(), 0);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
        QCOMPARE(d.Selection().Top, 2);
        DeleteSection(d, 1);
        d.ClickSection(0);
        Undo(d);
        QCOMPARE(d.SelectedSection(), 1);
        QCOMPARE(d.Rows(), TLines({"server=alpha"}));
    }

    // The search goes on after an undo with the sections as the document has them again.
    void theSearchGoesOnAfterAnUndo() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.Find("alpha");
        QCOMPARE(d.Status(), QString("Found [alpha] in alpha"));
        DeleteSection(d, 0);
        Undo(d);
        VerifyConsistent(d);
        d.FindNext();
        QCOMPARE(d.Status(), QString("Found [alpha] in alpha"));
        QCOMPARE(d.SelectedSection(), 1);
        QCOMPARE(d.Selection().Top, 1);
    }

    // A change that leaves the document as it was is no step and marks nothing: the last
    // section's raw text written back unchanged, a value typed over with itself.
    void aChangeThatChangesNothingIsNoStep() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.ClickSection(1);
        EditRawText(d, "server=alpha");
        ChangeValue(d, 1, "alpha");
        QCOMPARE(d.Window().UndoStack().count(), 0);
        QVERIFY(!d.Window().Modified());
        // The first section written back goes last: a change.
        d.ClickSection(0);
        EditRawText(d, "host=alpha\nport=80");
        QCOMPARE(d.SectionNames(), TLines({"Client", "Server"}));
        QCOMPARE(d.Window().UndoStack().count(), 1);
    }

    // Ctrl+Z in a cell editor with typing undoes the typing only; with nothing typed left it
    // goes to the document.
    void ctrlZInAnOpenCellEditorUndoesTypingOnly() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        ChangeValue(d, 2, "8080");
        const QString before = Snapshot(d);
        d.EditCell(1, 1, "beta");
        QLineEdit* editor = d.Grid()->CellEditor();
        QCOMPARE(editor->text(), QString("beta"));
        d.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.Grid()->CellEditor(), editor);
        QCOMPARE(editor->text(), QString("alpha"));
        QCOMPARE(Snapshot(d), before);
        QCOMPARE(d.Window().UndoStack().index(), 1);
        // Nothing typed is left: the next Ctrl+Z undoes the last change of the document.
        d.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=80"}));
        QCOMPARE(d.Window().UndoStack().index(), 0);
    }

    // Ctrl+Z has one owner wherever the focus is: with the menu bar focused (as after a menu
    // closed with Esc) it still undoes the step, and with typing to undo in a cell editor no
    // other enabled command carries it.
    void ctrlZHasOneOwnerWhereverTheFocusIs() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        DeleteEntry(d, 1);
        const auto owners = [&d] {
            int count = 0;
            for (const QAction* action : d.Window().findChildren<QAction*>()) {
                if (action->isEnabled() && action->shortcuts().contains(QKeySequence("Ctrl+Z")))
                    ++count;
            }
            return count;
        };
        QCOMPARE(owners(), 1);
        auto* bar = d.Window().findChild<QMenuBar*>("mm1");
        bar->setFocus();
        QCOMPARE(QApplication::focusWidget(), bar);
        d.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.Window().UndoStack().index(), 0);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=80"}));

        d.EditCell(1, 1, "beta");
        QCOMPARE(owners(), 1);
        QVERIFY(d.Action("EditUndo1")->isEnabled());
    }

    void ctrlZInTheRawTextViewUndoesTypingFirst() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        DeleteEntry(d, 1);
        d.SwitchEditor();
        d.Memo()->setFocus();
        d.Type("x");
        QCOMPARE(d.MemoText(), QString("xport=80"));
        d.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.MemoText(), QString("port=80"));
        QCOMPARE(d.Window().UndoStack().index(), 1);
        d.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d.MemoText(), QString("host=alpha\nport=80"));
        QCOMPARE(d.Window().UndoStack().index(), 0);
    }

    // New and Open start without steps; Save keeps them.
    void newAndOpenClearTheStepsAndSaveKeepsThem() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        const std::string other = d.Fixture.Write("other.ini", "[O]\no=1\n");
        ChangeValue(d, 2, "8080");
        DeleteEntry(d, 1);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(d.Window().UndoStack().count(), 2);
        QVERIFY(d.Window().UndoStack().isClean());
        ChangeValue(d, 1, "81");
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::No);
        d.Fixture.Dialogs.AnswerOpenFile(QString::fromStdString(other));
        d.Key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(d.SectionNames(), TLines({"O"}));
        QCOMPARE(d.Window().UndoStack().count(), 0);
        QVERIFY(!d.Action("actUndoChange")->isEnabled());
        Undo(d);
        QCOMPARE(d.Lines("O"), TLines({"o=1"}));

        ChangeValue(d, 1, "2");
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::No);
        d.Key(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(d.Window().IsNew());
        QCOMPARE(d.Window().UndoStack().count(), 0);
        QVERIFY(!d.Window().Modified());
        AddSection(d, "S");
        QCOMPARE(d.Window().UndoStack().count(), 1);
        Undo(d);
        QVERIFY(d.SectionNames().isEmpty());
        QVERIFY(d.Captions().isEmpty());
        QVERIFY(!d.Window().Modified());
    }

    // Reloading a file changed on disk (Save, then Reload and Yes) drops the steps: they were
    // made on lines that are gone.
    void reloadClearsTheSteps() {
        TPaneDriver d;
        const std::string path = d.OpenData("server-client.ini");
        ChangeValue(d, 2, "8080");
        QCOMPARE(d.Window().UndoStack().count(), 1);
        WriteBytes(path, "[Other]\r\nk=1\r\n");
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Reload);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Yes);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(d.SectionNames(), TLines({"Other"}));
        QCOMPARE(d.Window().UndoStack().count(), 0);
        QVERIFY(!d.Action("actUndoChange")->isEnabled());
        Undo(d);
        QCOMPARE(d.Lines("Other"), TLines({"k=1"}));
        QVERIFY(!d.Window().Modified());
        VerifyConsistent(d);
    }

    // Fifty changes of every kind, undone back to the file as opened and redone to the end.
    void aLongSessionUndoesToTheOpenedFile() {
        TPaneDriver d;
        d.OpenText("long.ini",
                   "[Server]\nhost=alpha\nport=80\n[Client]\nserver=alpha\nretry=3\n[Log]\n"
                   "level=info\n");
        const QString opened = Snapshot(d);
        for (int i = 0; i < 50; ++i) {
            const int sections = d.List()->Count();
            const QString n = QString::number(i);
            switch (i % 7) {
                case 0:
                    AddSection(d, "S" + n);
                    d.ClickSection(d.List()->Count() - 1);
                    InsertRow(d, "k" + n, "v" + n);
                    break;
                case 1:
                    d.ClickSection(i % sections);
                    if (d.Rows().isEmpty()) InsertRow(d, "e" + n, n);
                    ChangeValue(d, 1, "value" + n);
                    break;
                case 2:
                    RenameSection(d, i % sections, "R" + n);
                    break;
                case 3:
                    d.ClickSection((i + 1) % sections);
                    InsertRow(d, "new" + n, n);
                    break;
                case 4:
                    d.ClickSection(i % sections);
                    if (d.Rows().isEmpty()) {
                        InsertRow(d, "f" + n, n);
                    } else {
                        DeleteEntry(d, 1);
                    }
                    break;
                case 5:
                    d.ClickSection(i % sections);
                    EditRawText(d, "raw" + n + "=1\nplain line\nraw" + n + "=2");
                    break;
                default:
                    if (sections > 2) {
                        DeleteSection(d, i % sections);
                    } else {
                        AddSection(d, "T" + n);
                    }
                    break;
            }
            // While editing, the list keeps its order (a renamed section stays in its place).
            QCOMPARE(d.Captions(), d.Sections());
        }
        const QString final = Snapshot(d);
        const int steps = d.Window().UndoStack().count();
        QVERIFY2(steps >= 50, qPrintable(QString::number(steps)));
        for (int i = 0; i < steps; ++i)
            Undo(d);
        QCOMPARE(Snapshot(d), opened);
        QVERIFY(!d.Window().Modified());
        VerifyConsistent(d);
        for (int i = 0; i < steps; ++i)
            Redo(d);
        QCOMPARE(Snapshot(d), final);
        QVERIFY(d.Window().Modified());
        VerifyConsistent(d);
    }

    // Past the memory limit the oldest steps go; the newest stay and still undo exactly.
    void theOldestStepsGoPastTheMemoryLimit() {
        std::string text = "[Big]\n";
        for (int i = 0; i < 20000; ++i)
            text +=
                "key" + std::to_string(i) + "=a value of some length " + std::to_string(i) + "\n";
        TPaneDriver d;
        d.OpenText("big.ini", text);
        IniOptions->UndoMemoryLimit = 1;
        QStringList states{Snapshot(d)};
        for (const char* name : {"B1", "B2", "B3", "B4"}) {
            RenameSection(d, 0, name);
            states << Snapshot(d);
        }
        const int kept = d.Window().UndoStack().count();
        QVERIFY2(kept >= 1 && kept < 4, qPrintable(QString::number(kept)));
        for (int i = 0; i < kept; ++i)
            Undo(d);
        QCOMPARE(Snapshot(d), states[4 - kept]);
        // The state as opened went with the oldest steps: the document stays modified.
        QVERIFY(d.Window().Modified());
        for (int i = 0; i < kept; ++i)
            Redo(d);
        QCOMPARE(Snapshot(d), states[4]);
    }

    // Menu and toolbar: the commands after the standard edit items and at the toolbar's end.
    void commandsInTheEditMenuAndOnTheToolbar() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        QStringList edit;
        for (QAction* item : d.Menu("mniEdit1")->actions())
            edit << (item->isSeparator() ? "-" : item->text());
        QCOMPARE(edit,
                 QStringList({"&Copy", "&Paste", "Cu&t", "&Undo", "Select &All", "-", "Undo Change",
                              "Redo Change", "-", "&Find...", "Find &Next", "&Replace...", "-",
                              "Remove missing history", "Switch &Editor"}));
        QCOMPARE(d.Action("actUndoChange")->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(d.Action("actRedoChange")->shortcuts(),
                 QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        // Pictures of their own: drawn, and unlike each other and the text control's Undo.
        const QImage undo = Picture(*d.Action("actUndoChange"));
        const QImage redo = Picture(*d.Action("actRedoChange"));
        QVERIFY(Opaque(undo) > 40 && Opaque(redo) > 40);
        QVERIFY(undo != redo);
        QVERIFY(undo != Picture(*d.Action("EditUndo1")));
        const QList<QAction*> tools = d.Fixture.Find<QToolBar>("tlb1")->actions();
        QCOMPARE(tools.size() >= 3, true);
        QVERIFY(tools[tools.size() - 3]->isSeparator());
        QCOMPARE(tools[tools.size() - 2], d.Action("actUndoChange"));
        QCOMPARE(tools[tools.size() - 1], d.Action("actRedoChange"));
        QCOMPARE(tools[tools.size() - 4]->objectName(), QString("btn1Action"));
        QVERIFY(!d.Action("actUndoChange")->isEnabled());
        QVERIFY(!d.Action("actRedoChange")->isEnabled());
        // A name with "&" shows as written.
        RenameSection(d, 1, "A&B");
        QCOMPARE(d.Action("actUndoChange")->text(),
                 QString("Undo Change: rename section [Client] to [A&&B]"));
        d.ClickSection(0);
        QTest::mouseClick(d.Fixture.Find<QToolButton>("btnUndoChange"), Qt::LeftButton);
        QCOMPARE(d.SectionNames(), TLines({"Server", "Client"}));
    }
};

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
