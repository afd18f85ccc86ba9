// The main window's layout, its commands, menus and shortcuts, the editor font, the status bar,
// the standard edit commands, the external editor and the About box.
#include "editor/DazIreverForm.h"
#include "editor/CommandTable.h"
#include "editor/CommentPane.h"
#include "editor/GridRows.h"
#include "editor/RawTextView.h"
#include "editor/StatusPanels.h"
#include "editor/TextEditCommands.h"
#include "editor/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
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
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <utility>

#include "editor/CompareView.h"
#include "editor/LayoutNoticeBar.h"
#include "editor/RawTextView.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "forms/AboutForm.h"
#include "forms/FindReplaceForm.h"
#include "platform/PathRules.h"
#include "platform/Trace.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FormStyle.h"
#include "platform/qt/Shell.h"
#include "resources/Images.h"
#include "settings/Options.h"

TfrmDazIrever* frmDazIrever = nullptr;

namespace {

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

}  // namespace

TfrmDazIrever::TfrmDazIrever(const TEditorEnvironment& environment)
    : FDialogs(*environment.Dialogs),
      FTrace(*environment.Trace),
      FShell(*environment.Shell),
      FAssociation(environment.Association),
      FArguments(environment.Arguments),
      FAppDir(environment.AppDir) {
    setObjectName("frmDazIrever");
    FSession = new TDocumentSession(FDialogs, FAppDir, this);
    FHistory = new TDocumentHistory(*FSession, this);
    setFont(DesignFont("Tahoma", 12));
    setWindowIcon(ProgramIcon());
    resize(FormGeometry::kMainWidth, FormGeometry::kMainHeight);
    CreateControls();
    CreateCommands();
    ConnectCommands();
    FormCreate();
}

TfrmDazIrever::~TfrmDazIrever() {
    // The children go after this destructor, and the focus leaves them as they go: nothing may
    // call back into the window by then.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(&FHistory->Stack(), nullptr, this, nullptr);
    disconnect(FHistory, nullptr, this, nullptr);
    disconnect(FSession, nullptr, this, nullptr);
    if (FTextCommands) disconnect(FTextCommands, nullptr, this, nullptr);
    delete FEditorFont;
    if (frmDazIrever == this) frmDazIrever = nullptr;
}

// What the commands' enabled states follow: the focus among text controls, the clipboard, and
// the document's undo steps; and where an undone step is shown.
void TfrmDazIrever::ConnectCommands() {
    FTextCommands = new TTextEditCommands(*this);
    connect(FTextCommands, &TTextEditCommands::changed, this, [this] { UpdateCommands(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The comment pane's text goes to the document as the pane is left.
        if (old == mmoComments && now != mmoComments) {
            RunReportingErrors(FDialogs, [this] { CommitCommentPane(); });
        }
    });
    const QUndoStack& stack = FHistory->Stack();
    connect(&stack, &QUndoStack::indexChanged, this, [this] { UpdateCommands(); });
    connect(&stack, &QUndoStack::cleanChanged, this, [this] { UpdateCommands(); });
    connect(FHistory, &TDocumentHistory::changed, this, [this] { UpdateCommands(); });
    connect(FHistory, &TDocumentHistory::stepReplayed, this,
            [this](const TStepPlace& place) { ShowStep(place); });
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
    FRows = std::make_unique<TGridRows>(*FSession, vlValues->Strings());
    vlValues->setObjectName("vlValues");
    FPlacement = std::make_unique<TWindowPlacement>(*this, *spl1, *vlValues);
    mmo1 = new TRawTextView(right);
    mmo1->setObjectName("mmo1");
    mmo1->setVisible(false);
    auto* dropForwarder =
        new TFileDropForwarder(this, [this](QDropEvent* event) { dropEvent(event); });
    mmo1->installEventFilter(dropForwarder);
    mmo1->viewport()->installEventFilter(dropForwarder);
    rightLayout->addWidget(vlValues);
    rightLayout->addWidget(mmo1);
    mmoComments = new TCommentPane(right);
    mmoComments->setObjectName("mmoComments");
    mmoComments->setVisible(false);
    rightColumn->addWidget(mmoComments);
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
    UpdateCommands();
    connect(FSession, &TDocumentSession::documentAboutToBeReplaced, this,
            [this] { OnDocumentAboutToBeReplaced(); });
    connect(FSession, &TDocumentSession::documentReplaced, this, [this] { OnDocumentReplaced(); });
    connect(FSession, &TDocumentSession::reloaded, this, [this] { OnReloaded(); });
    connect(FSession, &TDocumentSession::modifiedChanged, this,
            [this](bool modified) { OnModifiedChanged(modified); });
    connect(FSession, &TDocumentSession::sectionsChanged, this, [this] { SyncSectionList(); });

    // The first document: the command line's file, else the last file, else a new one.
    const std::string argument = FArguments.empty() ? std::string() : FArguments.front();
    RunReportingErrors(FDialogs, [&] {
        if (LoadFile(argument)) {
            ShowDocument();
        } else if (IniOptions->LoadLastFile && !IniOptions->RecentFiles.Empty()) {
            if (LoadFile(IniOptions->RecentFiles.Strings(0))) {
                ShowDocument();
            } else {
                NewDocument();
            }
        } else {
            NewDocument();
        }
    });
    // A file that could not be read leaves no document: start with a new one then.
    if (!FSession->HasDocument()) NewDocument();
}

void TfrmDazIrever::InitStatusBar() {
    FStatusPanels = new TStatusPanels(*statusBar());
}

// The third status panel: the file's encoding and line end.
void TfrmDazIrever::ShowFileForm() {
    if (FStatusPanels)
        FStatusPanels->ShowFileForm(Doc().Encoding(), FSession->DisplayMode(), Doc().LineEnd());
}

QString TfrmDazIrever::StatusText(int panel) const {
    return FStatusPanels ? FStatusPanels->Text(panel) : QString();
}

void TfrmDazIrever::SetStatus(const QString& text) {
    FStatusPanels->SetMessage(text);
}

void TfrmDazIrever::ApplyFont() {
    const QString name = PathToDisplay(IniOptions->FontName);
    if (!name.isEmpty()) FEditorFont->setFamily(name.left(31));
    // Sizes below 1 point cannot be drawn; the font keeps its size then.
    if (IniOptions->FontSize > 0) FEditorFont->setPointSize(IniOptions->FontSize);
    lvSections->setFont(*FEditorFont);
    vlValues->setFont(*FEditorFont);
    mmo1->setFont(*FEditorFont);
    mmoComments->SetEditorFont(*FEditorFont);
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
    FShell.OpenProgram(IniOptions->ExternalEditor, AbsolutePath(Doc().Path()));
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
        FTextCommands->Run(TTextEditCommands::TCommand::Delete);
    }
}

void TfrmDazIrever::Trace(const std::string& text) {
    FTrace.Send(text);
}

QString TfrmDazIrever::ToDisplay(std::string_view bytes) const {
    return ::ToDisplay(bytes, FSession->DisplayMode());
}

std::string TfrmDazIrever::ToBytes(const QString& text) const {
    return FromDisplay(text, FSession->DisplayMode());
}

QString TfrmDazIrever::PathToDisplay(const std::string& path) const {
    return FSession->PathToDisplay(path);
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
    if (IniOptions && FPlacement->Remember(*IniOptions)) FOptionsChanged = true;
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
            FStatusPanels->AllowShrinking();
        }
    }
    if (!IniOptions || !FPlacement->Restore(*IniOptions)) {
        resize(designed.shrunkBy(frame));
        CenterOnScreen(*this);
    }
    FPlacement->Started();
    if (!FSession->IsNew()) vlValues->FitKeyColumn();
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
