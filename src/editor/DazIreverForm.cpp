// The main window's layout, its commands, menus and shortcuts, the editor font, the status bar,
// the standard edit commands, the external editor and the About box.
#include "editor/DazIreverForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <utility>

#include "editor/CompareView.h"
#include "editor/LayoutNoticeBar.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "forms/AboutForm.h"
#include "forms/FindReplaceForm.h"
#include "platform/PathRules.h"
#include "platform/Trace.h"
#include "platformqt/Application.h"
#include "platformqt/Dialogs.h"
#include "platformqt/FormStyle.h"
#include "platformqt/Shell.h"
#include "resources/Images.h"
#include "settings/Options.h"

TfrmDazIrever* frmDazIrever = nullptr;

namespace {

// Swallows tooltips: buttons whose command has no hint show none.
class TNoToolTip final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// A command's slot: the handler runs, and an error it raises ends the command and is shown in
// the error box, so that no exception ever unwinds through Qt's signal delivery.
template <typename THandler>
auto Command(IDialogs& dialogs, THandler handler) {
    return [&dialogs, handler] { RunReportingErrors(dialogs, handler); };
}

// Hands files dropped on a text control to the window, as the window's own drop would: the
// control would otherwise insert the file names as text.
class TFileDropForwarder final : public QObject {
public:
    TFileDropForwarder(QObject* parent, std::function<void(QDropEvent*)> drop)
        : QObject(parent), FDrop(std::move(drop)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (!HasFiles(drag->mimeData())) break;
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (!HasFiles(drop->mimeData())) break;
                FDrop(drop);
                return true;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool HasFiles(const QMimeData* data) {
        return data && data->hasUrls() && !data->urls().isEmpty() &&
               data->urls().front().isLocalFile();
    }
    std::function<void(QDropEvent*)> FDrop;
};

// A status-bar panel of a designed width. On a screen too small for the designed window (a
// scale of 2 on a small screen, say) it may give way, so that the window fits the screen.
class TStatusPanel final : public QLabel {
public:
    TStatusPanel(int width, QWidget* parent) : QLabel(parent), FWidth(width) {
        setMinimumWidth(width);
        setMaximumWidth(width);
    }
    QSize sizeHint() const override { return {FWidth, QLabel::sizeHint().height()}; }
    void AllowShrinking() { setMinimumWidth(1); }

private:
    int FWidth;
};

}  // namespace

TfrmDazIrever::TfrmDazIrever(const TEditorEnvironment& environment)
    : FDialogs(*environment.Dialogs),
      FTrace(*environment.Trace),
      FShell(*environment.Shell),
      FAssociation(environment.Association),
      FArguments(environment.Arguments),
      FAppDir(environment.AppDir) {
    setObjectName("frmDazIrever");
    setFont(DesignFont("Tahoma", 12));
    setWindowIcon(ProgramIcon());
    resize(FormGeometry::kMainWidth, FormGeometry::kMainHeight);
    CreateActions();
    CreateControls();
    CreateMenus();
    CreateToolBar();
    CreateUndoCommands();
    FormCreate();
}

TfrmDazIrever::~TfrmDazIrever() {
    // The children go after this destructor, and the focus leaves them as they go: nothing may
    // call back into the window by then.
    disconnect(qApp, nullptr, this, nullptr);
    if (QClipboard* clipboard = QApplication::clipboard())
        disconnect(clipboard, nullptr, this, nullptr);
    if (FTextControl) {
        disconnect(FTextControl, nullptr, this, nullptr);
        FTextControl->removeEventFilter(this);
    }
    delete FEditorFont;
    if (frmDazIrever == this) frmDazIrever = nullptr;
}

QAction* TfrmDazIrever::AddAction(QWidget* container, const char* name, const QString& caption,
                                  int image, std::function<void()> handler) {
    auto* action = new QAction(caption, container ? static_cast<QObject*>(container) : this);
    if (name) action->setObjectName(name);
    if (image >= 0) action->setIcon(ImageListIcon(image));
    if (handler) connect(action, &QAction::triggered, this, Command(FDialogs, std::move(handler)));
    if (container) container->addAction(action);
    return action;
}

void TfrmDazIrever::CreateActions() {
    // The command list, in its order. The tooltip is the hint's part before "|"; the rest is
    // shown nowhere.
    const auto command = [this](const char* name, const QString& caption, int image,
                                const QString& hint, std::function<void()> handler) {
        QAction* action = AddAction(nullptr, name, caption, image, std::move(handler));
        action->setToolTip(hint.section('|', 0, 0));
        return action;
    };
    // The standard edit commands act on the focused text control.
    const auto onText = [this](auto plain, auto line) {
        return [this, plain, line] {
            QWidget* control = FocusedTextControl();
            if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) plain(*memo);
            if (auto* edit = qobject_cast<QLineEdit*>(control)) line(*edit);
            UpdateEditCommands();
        };
    };
    actEditValue = command("actEditValue", "Edit...", 9, QString(), [this] { F2KeyPressed(); });
    actAddValue = command("actAddValue", "Add...", 15, QString(), [this] { actAddValueExecute(); });
    actSave = command("actSave", "Save", 8, "Save", [this] { actSaveExecute(); });
    actOpen = command("actOpen", "Open", 7, "Open", [this] { actOpenExecute(); });
    actClose = command("actClose", "Close", 12, "Close", [this] { actCloseExecute(); });
    actDelete = command("actDelete", "Delete", 17, QString(), [this] { actDeleteExecute(); });
    actOption = command("actOption", "Options...", 4, QString(), [this] { actOptionExecute(); });
    actNewDoc = command("actNewDoc", "New", 16, "New", [this] { actNewDocExecute(); });
    actImportSection = command("actImportSection", "Import Section", -1, QString(), nullptr);
    actExportSection = command("actExportSection", "Export Section", -1, QString(), nullptr);
    actSearchFind = command("actSearchFind", "&Find...", 19, "Find|Finds the specified text",
                            [this] { actSearchFindExecute(); });
    actSearchFindNext =
        command("actSearchFindNext", "Find &Next", 20, "Find Next|Repeats the last find",
                [this] { actSearchFindNextExecute(); });
    actSearchReplace = command("actSearchReplace", "&Replace...", 21,
                               "Replace|Replaces specific text with different text",
                               [this] { actSearchReplaceExecute(); });
    SearchFindFirst = command("SearchFindFirst", "F&ind First", -1,
                              "Find First|Finds the first occurance of specified text", nullptr);
    EditCut1 =
        command("EditCut1", "Cu&t", 22, "Cut|Cuts the selection and puts it on the Clipboard",
                onText([](QPlainTextEdit& m) { m.cut(); }, [](QLineEdit& e) { e.cut(); }));
    EditCopy1 =
        command("EditCopy1", "&Copy", 23, "Copy|Copies the selection and puts it on the Clipboard",
                onText([](QPlainTextEdit& m) { m.copy(); }, [](QLineEdit& e) { e.copy(); }));
    EditPaste1 =
        command("EditPaste1", "&Paste", 24, "Paste|Inserts Clipboard contents",
                onText([](QPlainTextEdit& m) { m.paste(); }, [](QLineEdit& e) { e.paste(); }));
    EditSelectAll1 = command(
        "EditSelectAll1", "Select &All", -1, "Select All|Selects the entire document",
        onText([](QPlainTextEdit& m) { m.selectAll(); }, [](QLineEdit& e) { e.selectAll(); }));
    EditUndo1 =
        command("EditUndo1", "&Undo", 25, "Undo|Reverts the last action",
                onText([](QPlainTextEdit& m) { m.undo(); }, [](QLineEdit& e) { e.undo(); }));
    EditDelete1 = command("EditDelete1", "&Delete", 26, "Delete|Erases the selection",
                          onText([](QPlainTextEdit& m) { m.textCursor().removeSelectedText(); },
                                 [](QLineEdit& e) { e.del(); }));
    for (QAction* action : {actSearchFind, actSearchFindNext, actSearchReplace, SearchFindFirst}) {
        action->setProperty("category", "Search");
    }
    for (QAction* action :
         {EditCut1, EditCopy1, EditPaste1, EditSelectAll1, EditUndo1, EditDelete1}) {
        action->setProperty("category", "Edit");
    }

    // Shortcuts that act on the whole window. Ins, F2 and Shift+Del are routed by the focused
    // control (its context menu first, then the command), so each key has one action here.
    actEditValue->setShortcut(Qt::Key_F2);
    actDelete->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    actNewDoc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    actSearchFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    actSearchFindNext->setShortcut(Qt::Key_F3);
    actSearchReplace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    EditCut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    EditSelectAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    EditUndo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditDelete1->setShortcut(Qt::Key_Delete);
    for (QAction* action :
         {actEditValue, actDelete, actNewDoc, actSearchFind, actSearchFindNext, actSearchReplace,
          EditCut1, EditCopy1, EditPaste1, EditSelectAll1, EditUndo1, EditDelete1}) {
        addAction(action);
    }
    AddAction(this, "InsertKey", QString(), -1, [this] {
        InsertKeyPressed();
    })->setShortcut(Qt::Key_Insert);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && (qobject_cast<QLineEdit*>(now) || now == mmo1)) ConnectTextControl(now);
        UpdateEditCommands();
    });
    if (QClipboard* clipboard = QApplication::clipboard()) {
        const auto clipboardChanged = [this, clipboard] {
            // Read once per change: asking the clipboard at every keystroke is a round trip to
            // the program that owns it.
            FClipboardHasText = !clipboard->text().isEmpty();
            UpdateEditCommands();
        };
        connect(clipboard, &QClipboard::dataChanged, this, clipboardChanged);
        FClipboardHasText = !clipboard->text().isEmpty();
    }
}

void TfrmDazIrever::CreateControls() {
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    spl1 = new QSplitter(Qt::Horizontal, central);
    spl1->setObjectName("spl1");
    spl1->setHandleWidth(3);
    spl1->setChildrenCollapsible(false);
    connect(spl1, &QSplitter::splitterMoved, this, [this] { FSplitterMoved = true; });
    layout->addWidget(spl1);

    lvSections = new TSectionListView(spl1);
    lvSections->setObjectName("lvSections");
    lvSections->setAccessibleName(QStringLiteral("Sections"));
    auto* right = new QWidget(spl1);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    pnlLayoutNotice = new TLayoutNoticeBar(right);
    rightColumn->addWidget(pnlLayoutNotice);
    connect(pnlLayoutNotice, &TLayoutNoticeBar::keepRequested, this, [this] {
        IniOptions->KeepLayout = true;
        FOptionsChanged = true;
    });
    auto* rightLayout = new QHBoxLayout;
    rightColumn->addLayout(rightLayout, 1);
    vlValues = new TValueListEditor(right);
    vlValues->setObjectName("vlValues");
    connect(vlValues->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int) {
                if (column == 0 && !FFittingKeyColumn) FKeyColumnResized = true;
            });
    mmo1 = new QPlainTextEdit(right);
    mmo1->setObjectName("mmo1");
    mmo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmo1->setVisible(false);
    auto* dropForwarder =
        new TFileDropForwarder(this, [this](QDropEvent* event) { dropEvent(event); });
    mmo1->installEventFilter(dropForwarder);
    mmo1->viewport()->installEventFilter(dropForwarder);
    rightLayout->addWidget(vlValues);
    rightLayout->addWidget(mmo1);
    spl1->addWidget(lvSections);
    spl1->addWidget(right);
    spl1->setStretchFactor(0, 0);
    spl1->setStretchFactor(1, 1);
    spl1->setSizes(
        {FormGeometry::kSectionsWidth, FormGeometry::kMainWidth - FormGeometry::kSectionsWidth});
    setCentralWidget(central);

    pmSections = new QMenu(this);
    pmSections->setObjectName("pmSections");
    pmSectionValues = new QMenu(this);
    pmSectionValues->setObjectName("pmSectionValues");
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(true);
    setTabOrder(mmo1, vlValues);
    setTabOrder(vlValues, lvSections);
}

void TfrmDazIrever::CreateMenus() {
    // Context menus: their shortcuts are shown; the window's key routing carries them out.
    const auto popupItem = [this](QMenu* menu, const char* name, const QString& caption,
                                  const QKeySequence& key, int image, auto handler) {
        QAction* item = AddAction(menu, name, caption, image, handler);
        item->setShortcut(key);
        item->setShortcutContext(Qt::WidgetShortcut);
        item->setShortcutVisibleInContextMenu(true);
        return item;
    };
    const QKeySequence shiftDel(Qt::SHIFT | Qt::Key_Delete);
    mniAddSection = popupItem(pmSections, "mniAddSection", "Add...", Qt::Key_Insert, 15,
                              [this] { mniAddSectionClick(); });
    mniEditSection = popupItem(pmSections, "mniEditSection", "Rename Section...", Qt::Key_F2, 9,
                               [this] { mniEditSectionClick(); });
    mniDeleteSection = popupItem(pmSections, "mniDeleteSection", "Delete Section", shiftDel, 17,
                                 [this] { actDeleteExecute(); });
    mniAddValue = popupItem(pmSectionValues, "mniAddValue", "Add...", Qt::Key_Insert, 15,
                            [this] { mniAddValueClick(); });
    mniEditValue = popupItem(pmSectionValues, "mniEditValue", "Edit...", Qt::Key_F2, 9,
                             [this] { actEditValueExecute(); });
    mniDeleteValue = popupItem(pmSectionValues, "mniDeleteValue", "Delete", shiftDel, 17,
                               [this] { actDeleteExecute(); });

    QMenuBar* mm1 = menuBar();
    mm1->setObjectName("mm1");
    FFileMenu = mm1->addMenu("&File");
    FFileMenu->setObjectName("MenuItem1");
    FFileMenu->addAction(actNewDoc);
    const auto menuItem = [this](QMenu* menu, const char* name, const QString& caption, int image,
                                 const QString& hint, const QKeySequence& key, auto handler) {
        QAction* item = AddAction(menu, name, caption, image, handler);
        item->setToolTip(hint);
        if (!key.isEmpty()) item->setShortcut(key);
        return item;
    };
    menuItem(FFileMenu, "MenuItem3", "Open", 7, "Open", QKeySequence(Qt::CTRL | Qt::Key_O),
             [this] { actOpenExecute(); });
    menuItem(FFileMenu, "MenuItem4", "Save", 8, "Save", QKeySequence(Qt::CTRL | Qt::Key_S),
             [this] { actSaveExecute(); });
    FFileMenu->addSeparator()->setObjectName("N1");
    menuItem(FFileMenu, "ExternalEditor1", "Open with External Editor", -1, QString(),
             QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ExternalEditor1Click(); });
    FFileMenu->addSeparator()->setObjectName("N3");
    menuItem(FFileMenu, "MenuItem5", "Close", 12, "Close", QKeySequence(),
             [this] { actCloseExecute(); });
    FFileMenu->addSeparator()->setObjectName("mniN4");
    menuItem(FFileMenu, "mniSaveAs", "Save &As...", -1, "Save As",
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { mniSaveAsClick(); });
    mniReload = menuItem(FFileMenu, "mniReload", "&Reload", -1, "Reload", QKeySequence(),
                         [this] { mniReloadClick(); });
    mniReload->setEnabled(!FIsNew);
    menuItem(FFileMenu, "mniCompare", "Co&mpare With...", -1, "Compare With", QKeySequence(),
             [this] { mniCompareClick(); });
    // Through the window's close: the save question, the settings, as the title bar's close.
    menuItem(FFileMenu, "mniQuit", "&Quit", -1, "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q),
             [this] { close(); });

    FEditMenu = mm1->addMenu("&Edit");
    FEditMenu->setObjectName("mniEdit1");
    for (QAction* action : {EditCopy1, EditPaste1, EditCut1, EditUndo1, EditSelectAll1}) {
        FEditMenu->addAction(action);
    }
    FEditMenu->addSeparator()->setObjectName("mniN2");
    FEditMenu->addAction(actSearchFind);
    FEditMenu->addAction(actSearchFindNext);
    FEditMenu->addAction(actSearchReplace);
    FEditMenu->addSeparator()->setObjectName("N2");
    mnRemoveMissinghistory =
        menuItem(FEditMenu, "mnRemoveMissinghistory", "Remove missing history", -1, QString(),
                 QKeySequence(), [this] { mnRemoveMissinghistoryClick(); });
    // The toolbar's Switch Editor from the keyboard: grid and raw text view in turn.
    mniSwitchEditor =
        menuItem(FEditMenu, "mniSwitchEditor", "Switch &Editor", 13, "Switch Editor",
                 QKeySequence(Qt::CTRL | Qt::Key_T), [this] { btnSwitchEditorClick(); });

    History1 = mm1->addMenu("Hi&story");
    History1->setObjectName("History1");

    FHelpMenu = mm1->addMenu("&Help");
    FHelpMenu->setObjectName("MenuItem6");
    menuItem(FHelpMenu, "MenuItem7", "Options...", 4, QString(), QKeySequence(),
             [this] { actOptionExecute(); });
    menuItem(FHelpMenu, "mniEditOption", "Edit Option", -1, QString(), QKeySequence(),
             [this] { mniEditOptionClick(); });
    mnAbout = menuItem(FHelpMenu, "mnAbout", "&About...", 27, QString(), QKeySequence(),
                       [this] { mnAboutClick(); });
}

void TfrmDazIrever::CreateToolBar() {
    tlb1 = addToolBar("tlb1");
    tlb1->setObjectName("tlb1");
    tlb1->setAccessibleName(QStringLiteral("Toolbar"));
    tlb1->setMovable(false);
    tlb1->setFloatable(false);
    tlb1->setIconSize(QSize(16, 16));
    tlb1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlb1->setFixedHeight(FormGeometry::kToolBarHeight);
    auto* noToolTip = new TNoToolTip(this);
    const auto button = [this](QAction* action, const char* name) {
        tlb1->addAction(action);
        QWidget* widget = tlb1->widgetForAction(action);
        widget->setObjectName(name);
        // Icon-only: the command's name is the button's, its hint (or name) describes it.
        const QString hint = action->toolTip().isEmpty() ? action->text() : action->toolTip();
        widget->setAccessibleDescription(QString(hint).remove('&'));
        return qobject_cast<QToolButton*>(widget);
    };
    const auto ownButton = [this, &button, noToolTip](const char* name, const QString& caption,
                                                      int image, const QString& tip, auto handler) {
        const QByteArray actionName = QByteArray(name) + "Action";
        QAction* action = AddAction(nullptr, actionName.constData(), caption, image, handler);
        QToolButton* widget = button(action, name);
        if (tip.isEmpty()) {
            widget->installEventFilter(noToolTip);
        } else {
            action->setToolTip(tip);
        }
        return widget;
    };
    button(actNewDoc, "btnNewDoc");
    button(actOpen, "btnOpen");
    btnSave = button(actSave, "btnSave");
    tlb1->addSeparator()->setObjectName("btn5");
    button(EditCopy1, "btnCopy");
    button(EditCut1, "btn9");
    button(EditPaste1, "btn10");
    tlb1->addSeparator()->setObjectName("btn8");
    button(actSearchFind, "btn2");
    button(actSearchFindNext, "btn3");
    button(actSearchReplace, "btnSearchReplace");
    tlb1->addSeparator()->setObjectName("btn7");
    ownButton("btnOption", "Options...", 4, QString(), [this] { actOptionExecute(); });
    btnSwitchEditor = ownButton("btnSwitchEditor", "Switch Editor", 13, QString(),
                                [this] { btnSwitchEditorClick(); });
    ownButton("ToolButton1", "About", 27, QString(), [this] { mnAbout->trigger(); });
    tlb1->addSeparator()->setObjectName("ToolButton2");
    ownButton("btn1", "Close", 12, "Close", [this] { actCloseExecute(); });
}

void TfrmDazIrever::FormCreate() {
    FTrace.Clear();
    setAcceptDrops(true);
    setWindowTitle("Daz Irever");
    FOptionsFile = FAppDir + "Options.ini";
    if (!RunReportingErrors(FDialogs, [this] { LoadOptions(); })) {
        // Options.ini exists but cannot be read: run on the defaults and never overwrite it.
        IniOptions->OpenOptions(std::string());
    }
    RunReportingErrors(FDialogs, [this] { BuildHistoryMenu(); });
    FSearchFlags = std::make_unique<TSearchFlags>(InitSearchFlags());
    InitValueEditor();
    InitSectionList();
    InitStatusBar();
    FEditorFont = new QFont(DesignFont("Tahoma", 12));
    FEditorFont->setPointSize(8);
    ApplyFont();
    FSections.Clear();
    UpdateEditCommands();

    // The first document: the command line's file, else the last file, else a new one.
    const std::string argument = FArguments.empty() ? std::string() : FArguments.front();
    RunReportingErrors(FDialogs, [&] {
        if (LoadFile(argument)) {
            ShowDocument();
        } else if (IniOptions->LoadLastFile && !IniOptions->RecentFiles.Empty()) {
            if (LoadFile(IniOptions->RecentFiles.Strings(0))) {
                ShowDocument();
            } else {
                SetNewDocument(true);
            }
        } else {
            SetNewDocument(true);
        }
    });
    // A file that could not be read leaves no document: start with a new one then.
    if (!FIniFile) SetNewDocument(true);
}

void TfrmDazIrever::InitStatusBar() {
    for (int panel = 0; panel < 3; ++panel) {
        auto* label = new TStatusPanel(FormGeometry::kStatusPanelWidths[panel], statusBar());
        label->setObjectName(QString("StatusPanel%1").arg(panel));
        statusBar()->addWidget(label);
        FStatusPanels[panel] = label;
    }
}

// The third status panel: the file's encoding and line end.
void TfrmDazIrever::ShowFileForm() {
    QString form;
    switch (FIniFile->Encoding()) {
        case TFileEncoding::Plain:
            form = FDisplayMode == TTextMode::Utf8 ? "UTF-8" : "Windows-1252";
            break;
        case TFileEncoding::Utf8Bom:
            form = "UTF-8 BOM";
            break;
        case TFileEncoding::Utf16Le:
            form = "UTF-16 LE";
            break;
        case TFileEncoding::Utf16Be:
            form = "UTF-16 BE";
            break;
    }
    if (!FStatusPanels[2]) return;
    const std::string_view end = FIniFile->LineEnd();
    form += end == "\r\n" ? ", CR LF" : end == "\n" ? ", LF" : ", CR";
    FStatusPanels[2]->setText(form);
}

QString TfrmDazIrever::StatusText(int panel) const {
    return panel >= 0 && panel < 3 && FStatusPanels[panel] ? FStatusPanels[panel]->text()
                                                           : QString();
}

void TfrmDazIrever::SetStatus(const QString& text) {
    // A search result can quote a value of megabytes; the panel shows a hundred characters.
    FStatusPanels[0]->setText(ShownText(text));
}

void TfrmDazIrever::ApplyFont() {
    const QString name = PathToDisplay(IniOptions->FontName);
    if (!name.isEmpty()) FEditorFont->setFamily(name.left(31));
    // Sizes below 1 point cannot be drawn; the font keeps its size then.
    if (IniOptions->FontSize > 0) FEditorFont->setPointSize(IniOptions->FontSize);
    lvSections->setFont(*FEditorFont);
    vlValues->setFont(*FEditorFont);
    mmo1->setFont(*FEditorFont);
}

// ---- Shortcut routing ------------------------------------------------------------------------

void TfrmDazIrever::InsertKeyPressed() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    if (lvSections->isAncestorOf(focus) || focus == lvSections) {
        mniAddSectionClick();
    } else if (vlValues->isEnabled() && (focus == vlValues || vlValues->isAncestorOf(focus))) {
        mniAddValueClick();
    }
}

void TfrmDazIrever::F2KeyPressed() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == lvSections || lvSections->isAncestorOf(focus))) {
        mniEditSectionClick();
    } else {
        actEditValueExecute();
    }
}

// ---- Standard edit commands ------------------------------------------------------------------

QWidget* TfrmDazIrever::FocusedTextControl() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus == mmo1) return mmo1;
    if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && window()->isAncestorOf(edit)) {
        return edit;
    }
    return nullptr;
}

void TfrmDazIrever::ConnectTextControl(QWidget* control) {
    if (control == FTextControl) return;
    if (FTextControl) {
        disconnect(FTextControl, nullptr, this, nullptr);
        FTextControl->removeEventFilter(this);
    }
    FTextControl = control;
    // The window's own text controls give Ctrl+Z and Ctrl+Y to the document when they have
    // nothing of their own to undo or redo (eventFilter).
    if (control == mmo1 || isAncestorOf(control)) control->installEventFilter(this);
    const auto update = [this] { UpdateEditCommands(); };
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        connect(memo, &QPlainTextEdit::selectionChanged, this, update);
        connect(memo, &QPlainTextEdit::textChanged, this, update);
        connect(memo, &QPlainTextEdit::undoAvailable, this, update);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::selectionChanged, this, update);
        connect(edit, &QLineEdit::textChanged, this, update);
    }
}

void TfrmDazIrever::UpdateEditCommands() {
    QWidget* control = FocusedTextControl();
    bool selection = false;
    bool text = false;
    bool undo = false;
    bool writable = false;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        selection = memo->textCursor().hasSelection();
        text = !memo->document()->isEmpty();
        undo = memo->document()->isUndoAvailable();
        writable = !memo->isReadOnly();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        selection = edit->hasSelectedText();
        text = !edit->text().isEmpty();
        undo = edit->isUndoAvailable();
        writable = !edit->isReadOnly();
    }
    const bool clipboardText = FClipboardHasText;
    EditCut1->setEnabled(control && selection && writable);
    EditCopy1->setEnabled(control && selection);
    EditDelete1->setEnabled(control && selection && writable);
    EditPaste1->setEnabled(control && clipboardText && writable);
    EditSelectAll1->setEnabled(control && text);
    EditUndo1->setEnabled(control && undo && writable);
}

// ---- Small commands --------------------------------------------------------------------------

void TfrmDazIrever::actCloseExecute() {
    close();
}

void TfrmDazIrever::ExternalEditor1Click() {
    if (IniOptions->ExternalEditor.empty()) {
        // Nothing to start: say so, and offer the place where one is set.
        if (FDialogs.MessageBox("No external editor is set. Choose one in Options now?", "Confirm",
                                TMsgButtons::YesNo, TMsgIcon::Question,
                                TMsgResult::Yes) == TMsgResult::Yes) {
            actOptionExecute();
        }
        return;
    }
    // An absolute path, so that no document name (one starting with "-", say) reads as an
    // option of that program.
    FShell.OpenProgram(IniOptions->ExternalEditor, AbsolutePath(FIniFile->Path()));
}

void TfrmDazIrever::mnAboutClick() {
    TfrmAbout frmAbout(FShell, this);
    FDialogs.ShowModal(frmAbout);
}

void TfrmDazIrever::actDeleteExecute() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    if (focus == lvSections) {
        DeleteSection();
    } else if (focus == vlValues) {
        DeleteValue();
    } else if (focus == mmo1) {
        mmo1->textCursor().removeSelectedText();
    }
}

void TfrmDazIrever::Trace(const std::string& text) {
    FTrace.Send(text);
}

QString TfrmDazIrever::ToDisplay(std::string_view bytes) const {
    return ::ToDisplay(bytes, FDisplayMode);
}

std::string TfrmDazIrever::ToBytes(const QString& text) const {
    return FromDisplay(text, FDisplayMode);
}

QString TfrmDazIrever::PathToDisplay(const std::string& path) const {
    return ::ToDisplay(path, DetectTextMode(path));
}

// ---- Window events ---------------------------------------------------------------------------

void TfrmDazIrever::closeEvent(QCloseEvent* event) {
    bool close = false;
    RunReportingErrors(FDialogs, [&] {
        CommitPendingEdits();
        close = QuerySave();
    });
    if (!close) {
        event->ignore();
        return;
    }
    RememberWindow();
    // Settings that cannot be written are reported; the window closes all the same.
    RunReportingErrors(FDialogs, [this] { SaveOptionsIfChanged(); });
    event->accept();
}

void TfrmDazIrever::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FPlaced) return;
    FPlaced = true;
    // The designed size is the outer one, frame included, where the frame is known already.
    QMargins frame;
    if (const QWindow* handle = windowHandle()) frame = handle->frameMargins();
    const QSize designed(FormGeometry::kMainWidth, FormGeometry::kMainHeight);
    // A screen with less room than the design lets the status panels give way, so that
    // CenterOnScreen can shrink the window to fit.
    if (const QScreen* shown = screen()) {
        const QSize room = shown->availableGeometry().size();
        if (room.width() < designed.width() || room.height() < designed.height()) {
            for (QLabel* panel : FStatusPanels)
                static_cast<TStatusPanel*>(panel)->AllowShrinking();
        }
    }
    if (!RestoreWindow()) {
        resize(designed.shrunkBy(frame));
        CenterOnScreen(*this);
    }
    FStartGeometry = geometry();
    FStartMaximized = isMaximized();
    if (!FIsNew) FitKeyColumn();
}

bool TfrmDazIrever::RestoreWindow() {
    if (!IniOptions) return false;
    const TIniOptions& o = *IniOptions;
    if (o.SplitterPosition > 0) {
        const int total = spl1->width();
        spl1->setSizes({o.SplitterPosition, std::max(total - o.SplitterPosition, 1)});
    }
    if (o.KeyColumnWidth > 0) SetKeyColumnWidth(o.KeyColumnWidth);
    if (o.WindowWidth <= 0 || o.WindowHeight <= 0) return false;
    const QRect kept(o.WindowLeft, o.WindowTop, o.WindowWidth, o.WindowHeight);
    // The place only when the whole window is on one screen now (a screen may have gone).
    bool fits = false;
    for (const QScreen* each : QGuiApplication::screens())
        fits = fits || each->availableGeometry().contains(kept);
    if (fits) {
        setGeometry(kept);
    } else {
        resize(kept.size());
        CenterOnScreen(*this);
    }
    if (o.WindowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

void TfrmDazIrever::EnableSwitchEditor(bool enabled) {
    btnSwitchEditor->setEnabled(enabled);
    if (mniSwitchEditor) mniSwitchEditor->setEnabled(enabled);
}

void TfrmDazIrever::RememberWindow() {
    if (!IniOptions || !FPlaced) return;
    TIniOptions& o = *IniOptions;
    const bool maximized = isMaximized();
    const QRect normal = maximized ? normalGeometry() : geometry();
    if (maximized != FStartMaximized || (!maximized && normal != FStartGeometry)) {
        if (normal.isValid()) {
            o.WindowLeft = normal.left();
            o.WindowTop = normal.top();
            o.WindowWidth = normal.width();
            o.WindowHeight = normal.height();
        }
        o.WindowMaximized = maximized;
        FOptionsChanged = true;
    }
    if (FSplitterMoved && !spl1->sizes().isEmpty()) {
        o.SplitterPosition = spl1->sizes().front();
        FOptionsChanged = true;
    }
    if (FKeyColumnResized) {
        o.KeyColumnWidth = vlValues->horizontalHeader()->sectionSize(0);
        FOptionsChanged = true;
    }
}

void TfrmDazIrever::SetKeyColumnWidth(int width) {
    FFittingKeyColumn = true;
    vlValues->horizontalHeader()->resizeSection(0, width);
    FFittingKeyColumn = false;
}

void TfrmDazIrever::FitKeyColumn() {
    // The rows a user sees first decide: measuring a million keys would stall the opening.
    constexpr int kRowsLooked = 500;
    const int rows = vlValues->Strings().Count();
    const QFontMetrics metrics(vlValues->font());
    int widest = 0;
    // The Key column's texts as shown (a line without "=" shows all of it there).
    for (int row = 1; row <= rows && row <= kRowsLooked; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(ToDisplay(vlValues->Keys(row))));
    const int wanted = widest + 2 * metrics.averageCharWidth() + 8;
    const int limit = std::max(vlValues->viewport()->width() / 2, 40);
    const int current = vlValues->horizontalHeader()->sectionSize(0);
    if (wanted > current) SetKeyColumnWidth(std::min(wanted, limit));
}

void TfrmDazIrever::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmDazIrever::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    // Only the first dropped file is opened, with its full path.
    const std::string path = QFile::encodeName(urls.front().toLocalFile()).toStdString();
    RunReportingErrors(FDialogs, [&] { OpenFile(path); });
}
