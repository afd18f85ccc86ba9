// The window's commands as one table: each row one QAction (its name, caption, picture,
// shortcuts, hint, category and handler); the menus, context menus and the toolbar list rows by
// name. Which commands are enabled is decided in one place, UpdateCommands.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <string_view>

#include "editor/CommandTable.h"
#include "editor/DazIreverForm.h"
#include "editor/TextEditCommands.h"
#include "editor/ValueListEditor.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FormStyle.h"
#include "resources/Images.h"

namespace {

using THandler = void (*)(TfrmDazIrever&);

// A row of the command table: the command and what carries it out (null: nothing of the
// program's).
struct TCommandRow {
    // The name by which the menu strings, the toolbar string and Command() refer to the row;
    // renaming one means changing those strings as well.
    const char* Id;
    // The caption, where "&" marks the access key: "Find &Next" underlines the N.
    const char* Text;
    // The number of the picture, or -1 on rows that have no numbered one.
    int Image;
    // A picture given by name instead, used by the two document undo rows, whose Image is -1.
    const char* Icon;
    // Shortcuts as text, with "; " between alternatives: "Ctrl+Y; Ctrl+Shift+Z" gives Redo Change
    // two of them. Null means no shortcut.
    const char* Keys;
    // Either one short text or a short and a long one divided by a bar, as in "Find|Finds the
    // specified text".
    const char* Hint;
    const char* Category;
    // Tells rows with the same key apart: F2, Ins and Shift+Del each stand on one Window row and
    // on two Popup rows. Giving a Popup row the Window reach would put two commands on one key.
    TReach Reach;
    // A plain function pointer, so the lambdas in the table may capture nothing; they get the
    // window as their argument. With null the action still exists but carries out no code.
    THandler Handler;
};

}  // namespace

// Builds the actions first, then the menus, context menus and toolbar that name them, and last the
// member pointers. The session and both context menus must exist before the call, and
// UpdateCommands may run only after it, since it uses those pointers. A new command needs a row
// here, its name in a menu or toolbar string if it is to be seen there, and a line in
// UpdateCommands if it is not always available.
void TfrmDazIrever::CreateCommands() {
    using W = TfrmDazIrever;
    // Static, so the rows are built once and shared by all windows; nothing in them may belong to
    // one window. The table stands inside the member function because its lambdas use private
    // members such as FTextCommands.
    static const TCommandRow kCommands[] = {
        // The command list.
        {"actEditValue", "Edit...", 9, nullptr, "F2", nullptr, nullptr, TReach::Window,
         [](W& w) { w.F2KeyPressed(); }},
        {"actAddValue", "Add...", 15, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         [](W& w) { w.actAddValueExecute(); }},
        {"actSave", "Save", 8, nullptr, nullptr, "Save", nullptr, TReach::Item,
         [](W& w) { w.actSaveExecute(); }},
        {"actOpen", "Open", 7, nullptr, nullptr, "Open", nullptr, TReach::Item,
         [](W& w) { w.actOpenExecute(); }},
        {"actClose", "Close", 12, nullptr, nullptr, "Close", nullptr, TReach::Item,
         [](W& w) { w.actCloseExecute(); }},
        {"actDelete", "Delete", 17, nullptr, "Shift+Del", nullptr, nullptr, TReach::Window,
         [](W& w) { w.actDeleteExecute(); }},
        {"actOption", "Options...", 4, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         [](W& w) { w.actOptionExecute(); }},
        {"actNewDoc", "New", 16, nullptr, "Ctrl+N", "New", nullptr, TReach::Window,
         [](W& w) { w.actNewDocExecute(); }},
        {"actImportSection", "Import Section", -1, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         nullptr},
        {"actExportSection", "Export Section", -1, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         nullptr},
        {"actSearchFind", "&Find...", 19, nullptr, "Ctrl+F", "Find|Finds the specified text",
         "Search", TReach::Window, [](W& w) { w.actSearchFindExecute(); }},
        {"actSearchFindNext", "Find &Next", 20, nullptr, "F3", "Find Next|Repeats the last find",
         "Search", TReach::Window, [](W& w) { w.actSearchFindNextExecute(); }},
        {"actSearchReplace", "&Replace...", 21, nullptr, "Ctrl+R",
         "Replace|Replaces specific text with different text", "Search", TReach::Window,
         [](W& w) { w.actSearchReplaceExecute(); }},
        {"SearchFindFirst", "F&ind First", -1, nullptr, nullptr,
         "Find First|Finds the first occurance of specified text", "Search", TReach::Item, nullptr},
        {"EditCut1", "Cu&t", 22, nullptr, "Ctrl+X",
         "Cut|Cuts the selection and puts it on the Clipboard", "Edit", TReach::Window,
         [](W& w) { w.FTextCommands->Run(TTextEditCommands::TCommand::Cut); }},
        {"EditCopy1", "&Copy", 23, nullptr, "Ctrl+C",
         "Copy|Copies the selection and puts it on the Clipboard", "Edit", TReach::Window,
         [](W& w) { w.FTextCommands->Run(TTextEditCommands::TCommand::Copy); }},
        {"EditPaste1", "&Paste", 24, nullptr, "Ctrl+V", "Paste|Inserts Clipboard contents", "Edit",
         TReach::Window, [](W& w) { w.FTextCommands->Run(TTextEditCommands::TCommand::Paste); }},
        {"EditSelectAll1", "Select &All", -1, nullptr, "Ctrl+A",
         "Select All|Selects the entire document", "Edit", TReach::Window,
         [](W& w) { w.FTextCommands->Run(TTextEditCommands::TCommand::SelectAll); }},
        {"EditUndo1", "&Undo", 25, nullptr, "Ctrl+Z", "Undo|Reverts the last action", "Edit",
         TReach::Window, [](W& w) { w.FTextCommands->Run(TTextEditCommands::TCommand::Undo); }},
        {"EditDelete1", "&Delete", 26, nullptr, "Del", "Delete|Erases the selection", "Edit",
         TReach::Window, [](W& w) { w.FTextCommands->Run(TTextEditCommands::TCommand::Delete); }},
        // Ins goes to the focused control's add (the keys' routing, InsertKeyPressed).
        {"InsertKey", "", -1, nullptr, "Ins", nullptr, nullptr, TReach::Window,
         [](W& w) { w.InsertKeyPressed(); }},
        // Document undo. Ctrl+Z belongs to Undo Change while EditUndo1 has nothing to undo.
        {"actUndoChange", "Undo Change", -1, "undo-change", "Ctrl+Z", nullptr, "Edit",
         TReach::Window, [](W& w) { w.UndoChange(); }},
        {"actRedoChange", "Redo Change", -1, "redo-change", "Ctrl+Y; Ctrl+Shift+Z", nullptr, "Edit",
         TReach::Window, [](W& w) { w.RedoChange(); }},

        // The context menus' items.
        {"mniAddSection", "Add...", 15, nullptr, "Ins", nullptr, nullptr, TReach::Popup,
         [](W& w) { w.mniAddSectionClick(); }},
        {"mniEditSection", "Rename Section...", 9, nullptr, "F2", nullptr, nullptr, TReach::Popup,
         [](W& w) { w.mniEditSectionClick(); }},
        {"mniDeleteSection", "Delete Section", 17, nullptr, "Shift+Del", nullptr, nullptr,
         TReach::Popup, [](W& w) { w.actDeleteExecute(); }},
        {"mniAddValue", "Add...", 15, nullptr, "Ins", nullptr, nullptr, TReach::Popup,
         [](W& w) { w.mniAddValueClick(); }},
        {"mniEditValue", "Edit...", 9, nullptr, "F2", nullptr, nullptr, TReach::Popup,
         [](W& w) { w.actEditValueExecute(); }},
        {"mniDeleteValue", "Delete", 17, nullptr, "Shift+Del", nullptr, nullptr, TReach::Popup,
         [](W& w) { w.actDeleteExecute(); }},
        // Commented-out settings, shown greyed among the entries while comments are in view.
        {"mniEnableEntry", "E&nable Entry", -1, nullptr, "Ctrl+Shift+E", nullptr, nullptr,
         TReach::Window, [](W& w) { w.EnableEntryExecute(); }},
        {"mniDisableEntry", "D&isable Entry", -1, nullptr, "Ctrl+Shift+D", nullptr, nullptr,
         TReach::Window, [](W& w) { w.DisableEntryExecute(); }},

        // The main menu's own items.
        {"MenuItem3", "Open", 7, nullptr, "Ctrl+O", "Open", nullptr, TReach::Item,
         [](W& w) { w.actOpenExecute(); }},
        {"MenuItem4", "Save", 8, nullptr, "Ctrl+S", "Save", nullptr, TReach::Item,
         [](W& w) { w.actSaveExecute(); }},
        {"ExternalEditor1", "Open with External Editor", -1, nullptr, "Ctrl+E", nullptr, nullptr,
         TReach::Item, [](W& w) { w.ExternalEditor1Click(); }},
        {"MenuItem5", "Close", 12, nullptr, nullptr, "Close", nullptr, TReach::Item,
         [](W& w) { w.actCloseExecute(); }},
        {"mniSaveAs", "Save &As...", -1, nullptr, "Ctrl+Shift+S", "Save As", nullptr, TReach::Item,
         [](W& w) { w.mniSaveAsClick(); }},
        {"mniReload", "&Reload", -1, nullptr, nullptr, "Reload", nullptr, TReach::Item,
         [](W& w) { w.mniReloadClick(); }},
        {"mniCompare", "Co&mpare With...", -1, nullptr, nullptr, "Compare With", nullptr,
         TReach::Item, [](W& w) { w.mniCompareClick(); }},
        // Through the window's close: the save question, the settings, as the title bar's.
        {"mniQuit", "&Quit", -1, nullptr, "Ctrl+Q", "Quit", nullptr, TReach::Item,
         [](W& w) { w.close(); }},
        {"mnRemoveMissinghistory", "Remove missing history", -1, nullptr, nullptr, nullptr, nullptr,
         TReach::Item, [](W& w) { w.mnRemoveMissinghistoryClick(); }},
        // The toolbar's Switch Editor from the keyboard.
        {"mniSwitchEditor", "Switch &Editor", 13, nullptr, "Ctrl+T", "Switch Editor", nullptr,
         TReach::Item, [](W& w) { w.btnSwitchEditorClick(); }},
        {"MenuItem7", "Options...", 4, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         [](W& w) { w.actOptionExecute(); }},
        {"mniEditOption", "Edit Option", -1, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         [](W& w) { w.mniEditOptionClick(); }},
        {"mnAbout", "&About...", 27, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         [](W& w) { w.mnAboutClick(); }},

        // The toolbar's own buttons.
        {"btnOptionAction", "Options...", 4, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         [](W& w) { w.actOptionExecute(); }},
        {"btnSwitchEditorAction", "Switch Editor", 13, nullptr, nullptr, nullptr, nullptr,
         TReach::Item, [](W& w) { w.btnSwitchEditorClick(); }},
        {"ToolButton1Action", "About", 27, nullptr, nullptr, nullptr, nullptr, TReach::Item,
         [](W& w) { w.Command("mnAbout")->trigger(); }},
        {"btn1Action", "Close", 12, nullptr, nullptr, "Close", nullptr, TReach::Item,
         [](W& w) { w.actCloseExecute(); }},
    };

    // The menus: names of commands, "-name" a separator of that name.
    struct TMenuRow {
        // Becomes the menu's object name, which is how History1 is found again below.
        const char* Id;
        const char* Title;
        // Command names separated by spaces, in the order shown. An empty string makes a menu
        // without items, as for History1.
        const char* Items;
    };
    // The order of the rows is the order of the menus in the menu bar.
    static const TMenuRow kMenus[] = {
        {"MenuItem1", "&File",
         "actNewDoc MenuItem3 MenuItem4 -N1 ExternalEditor1 -N3 MenuItem5 -mniN4 mniSaveAs "
         "mniReload mniCompare mniQuit"},
        {"mniEdit1", "&Edit",
         "EditCopy1 EditPaste1 EditCut1 EditUndo1 EditSelectAll1 -mniUndoSeparator actUndoChange "
         "actRedoChange -mniN2 actSearchFind actSearchFindNext actSearchReplace -N2 "
         "mnRemoveMissinghistory mniSwitchEditor"},
        {"History1", "Hi&story", ""},
        {"MenuItem6", "&Help", "MenuItem7 mniEditOption mnAbout"},
    };
    // The toolbar: "button=command", "-name" a separator.
    static const char* const kToolBar =
        "btnNewDoc=actNewDoc btnOpen=actOpen btnSave=actSave -btn5 btnCopy=EditCopy1 "
        "btn9=EditCut1 btn10=EditPaste1 -btn8 btn2=actSearchFind btn3=actSearchFindNext "
        "btnSearchReplace=actSearchReplace -btn7 btnOption=btnOptionAction "
        "btnSwitchEditor=btnSwitchEditorAction ToolButton1=ToolButton1Action -ToolButton2 "
        "btn1=btn1Action -btnUndoSeparator btnUndoChange=actUndoChange "
        "btnRedoChange=actRedoChange";

    FCommands = std::make_unique<TCommandTable>(*this);
    for (const TCommandRow& row : kCommands) {
        // Stays empty for a row without a handler; the row is added all the same, so that its name
        // can be looked up.
        std::function<void()> run;
        if (const THandler handler = row.Handler) {
            // The handler is captured by value because the action runs long after this loop has
            // ended. Running it through RunReportingErrors lets handlers throw, as mniCompareClick
            // does for a file that does not exist, instead of letting the exception pass into Qt's
            // event loop.
            run = [this, handler] { RunReportingErrors(FDialogs, [&] { handler(*this); }); };
        }
        // The values go over by position, in the order of TCommandRow. Several neighbours are all
        // const char*, so two of them swapped would still compile and show up only as a wrong hint
        // or shortcut.
        FCommands->Add(
            {row.Id, row.Text, row.Image, row.Icon, row.Keys, row.Hint, row.Category, row.Reach},
            std::move(run));
    }

    QMenuBar* mm1 = menuBar();
    mm1->setObjectName("mm1");
    for (const TMenuRow& row : kMenus) {
        QMenu* menu = mm1->addMenu(row.Title);
        menu->setObjectName(row.Id);
        FCommands->AddItems(*menu, row.Items);
    }
    // Found by the object name given in the loop above, so the text must match the Id in kMenus
    // exactly; otherwise the pointer is null.
    History1 = mm1->findChild<QMenu*>("History1");
    // The context menus use the same item strings as the main menu, and their rows must already
    // have been added to FCommands.
    FCommands->AddItems(*pmSections, "mniAddSection mniEditSection mniDeleteSection");
    FCommands->AddItems(
        *pmSectionValues,
        "mniAddValue mniEditValue mniDeleteValue -mniCommentSeparator mniEnableEntry "
        "mniDisableEntry");

    tlb1 = addToolBar("tlb1");
    tlb1->setObjectName("tlb1");
    tlb1->setAccessibleName(QStringLiteral("Toolbar"));
    tlb1->setMovable(false);
    tlb1->setFloatable(false);
    tlb1->setIconSize(QSize(16, 16));
    tlb1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlb1->setFixedHeight(FormGeometry::kToolBarHeight);
    // Comes before btnSave is looked up below, since the toolbar has no widget for actSave until
    // its buttons are added.
    FCommands->AddButtons(*tlb1, kToolBar);

    // The QAction members the handlers use.
    actSave = Command("actSave");
    // A new document has no file to read again. This sets the state at start; UpdateCommands keeps
    // it up to date afterwards.
    Command("mniReload")->setEnabled(!FSession->IsNew());
    actSearchFind = Command("actSearchFind");
    actSearchFindNext = Command("actSearchFindNext");
    actSearchReplace = Command("actSearchReplace");
    EditUndo1 = Command("EditUndo1");
    actUndoChange = Command("actUndoChange");
    actRedoChange = Command("actRedoChange");
    mniDeleteSection = Command("mniDeleteSection");
    mniAddSection = Command("mniAddSection");
    mniEditSection = Command("mniEditSection");
    mniAddValue = Command("mniAddValue");
    mniEditValue = Command("mniEditValue");
    mniDeleteValue = Command("mniDeleteValue");
    mnAbout = Command("mnAbout");
    // The cast gives null if the toolbar shows the action with something other than a QToolButton.
    btnSave = qobject_cast<QToolButton*>(tlb1->widgetForAction(actSave));
}

// Callers use the result without checking it, so the id has to be that of a row in the table.
QAction* TfrmDazIrever::Command(std::string_view id) const {
    return FCommands->Find(id);
}

// Every command's enabled state, from the document, the focused text control and the undo
// steps: called whenever one of them changes.
void TfrmDazIrever::UpdateCommands() {
    // False for a document that has no file yet. Find, Replace and Reload wait for one, while Save
    // depends only on changes, so a new document can be saved as soon as it is modified.
    const bool titled = !FSession->IsNew();
    actSave->setEnabled(FSession->Modified());
    actSearchFind->setEnabled(titled);
    actSearchFindNext->setEnabled(titled);
    actSearchReplace->setEnabled(titled);
    Command("mniReload")->setEnabled(titled);
    // Switch Editor's button and menu item go with the grid.
    Command("btnSwitchEditorAction")->setEnabled(vlValues->isEnabled());
    // The menu item and the toolbar button are separate actions with the same handler, so each has
    // to be switched by itself.
    Command("mniSwitchEditor")->setEnabled(vlValues->isEnabled());

    // The standard edit commands act on the focused text control.
    const TTextEditCommands::TStates text = FTextCommands->States();
    Command("EditCut1")->setEnabled(text.Cut);
    Command("EditCopy1")->setEnabled(text.Copy);
    Command("EditDelete1")->setEnabled(text.Delete);
    Command("EditPaste1")->setEnabled(text.Paste);
    Command("EditSelectAll1")->setEnabled(text.SelectAll);
    // Has to be set before the shortcut is chosen at the end, which reads this action's enabled
    // state.
    EditUndo1->setEnabled(text.Undo);

    // Document undo, named by the step it would undo or redo.
    const QUndoStack& stack = FHistory->Stack();
    const bool canUndo = stack.canUndo();
    const bool canRedo = stack.canRedo();
    // The name of the step follows the caption: a step called "copy from b.ini" gives "Undo
    // Change: copy from b.ini". With nothing to undo the plain caption returns, so no old step
    // name is left behind.
    const QString undoText = canUndo ? "Undo Change: " + stack.undoText() : "Undo Change";
    const QString redoText = canRedo ? "Redo Change: " + stack.redoText() : "Redo Change";
    actUndoChange->setEnabled(canUndo);
    actUndoChange->setText(undoText);
    // In an action's text "&&" stands for one visible ampersand, but a tooltip shows both. A step
    // on the key "A&&B" is therefore named "A&B" here. The replacement works on a copy, because
    // replace() changes the string it is called on.
    actUndoChange->setToolTip(QString(undoText).replace("&&", "&"));
    actRedoChange->setEnabled(canRedo);
    actRedoChange->setText(redoText);
    actRedoChange->setToolTip(QString(redoText).replace("&&", "&"));
    // Ctrl+Z belongs to one command at a time, or Qt takes it for none ("ambiguous"): the text
    // control's Undo while it has typing to undo, else Undo Change.
    const QKeySequence undoKey =
        EditUndo1->isEnabled() ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::Key_Z);
    // Both undo rows start with Ctrl+Z in the table, and EditUndo1 keeps it throughout, as a
    // disabled action's shortcut does not fire. Only this action's key moves: with typing to undo
    // it becomes empty and Ctrl+Z reaches the text control; with none it is Ctrl+Z again. The
    // comparison leaves the shortcut alone when nothing has changed.
    if (actUndoChange->shortcut() != undoKey) actUndoChange->setShortcut(undoKey);
}
