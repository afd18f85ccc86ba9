#pragma once
// TfrmDazIrever: the main window. The open document lives in its session (TDocumentSession) and
// the document's undo steps beside it (TDocumentHistory); the window holds the widgets, the
// section names shown in the list, the search options and cursor, and the editor font, and its
// handlers carry out every command. The implementation is split by concern:
//   DazIreverForm.cpp      window layout, font, status bar, window events, About
//   DazIreverCommands.cpp  the command table: actions, menus, toolbar, enabled states
//   DazIreverDocument.cpp  the document's commands (open, save, reload), options, recent files
//   DazIreverSections.cpp  the sections pane
//   DazIreverValues.cpp    the values grid and the raw text view
//   DazIreverSearch.cpp    Find, Find Next and Replace over the search cursor (TSearchCursor)
//   DazIreverUndo.cpp      Undo Change and Redo Change, and showing a step undone or redone
//   DazIreverComments.cpp  commented-out settings among the rows, and the comment pane
//   DazIreverCompare.cpp   File > Compare With... and copying differences
// The widgets with logic of their own (TRawTextView, TCommentPane, TStatusPanels), the grid's
// row map (TGridRows), the command builder (TCommandTable) and the window's placement
// (TWindowPlacement) live in files of their own.

#include <QMainWindow>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/DocumentCommands.h"
#include "editor/DocumentSession.h"
#include "ini/MemIniFile.h"
#include "ini/StringList.h"
#include "platform/FileStamp.h"
#include "platform/qt/TextCodec.h"
#include "search/Replace.h"
#include "search/SearchCursor.h"
#include "search/SearchFlags.h"

class IDialogs;
class IShell;
class ITraceSink;
class QAction;
class QUndoStack;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class TAssociation;
class TSectionListView;
class TValueListEditor;
class TLayoutNoticeBar;
class TRawTextView;
class TCommentPane;
class TCommandTable;
class TStatusPanels;
class TTextEditCommands;
class TWindowPlacement;
class TfrmCompare;
class TGridRows;
class TfrmFindReplace;

// What the main window needs from its surroundings; tests give their own.
struct TEditorEnvironment {
    // The folder of Options.ini and tmp.ini, with a trailing "/".
    std::string AppDir;
    // The command-line arguments after the program name, as bytes.
    std::vector<std::string> Arguments;
    IDialogs* Dialogs = nullptr;
    ITraceSink* Trace = nullptr;
    IShell* Shell = nullptr;
    // The association the Options dialog registers through; the global one when null.
    TAssociation* Association = nullptr;
};

class TfrmDazIrever final : public QMainWindow {
    Q_OBJECT

public:
    // Creates the window and runs FormCreate: options read, first document opened.
    explicit TfrmDazIrever(const TEditorEnvironment& environment);
    ~TfrmDazIrever() override;

    // Read access for tests and tools.
    const TMemIniFile& Document() const { return FSession->Document(); }
    const TDocumentSession& Session() const { return *FSession; }
    const TStringList& Sections() const { return FSections; }
    const std::string& CurrentFile() const { return FSession->Path(); }
    bool Modified() const { return FSession->Modified(); }
    bool IsNew() const { return FSession->IsNew(); }
    bool TextMode() const { return FTextMode; }
    const TSearchFlags& SearchFlags() const { return *FSearchFlags; }
    QString StatusText(int panel) const;
    TTextMode DisplayMode() const { return FSession->DisplayMode(); }

    // How long "Saved" stays in the status bar after a save.
    static constexpr int kSavedNoticeMs = 4000;

    // Opens path as the document, after offering to save the current one.
    void OpenFile(const std::string& path);

    // The document's undo steps (read access for tests and tools).
    const QUndoStack& UndoStack() const { return FHistory->Stack(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Activation looks for a change of the document's file by another program.
    void changeEvent(QEvent* event) override;
    // The first showing centres the window on its screen.
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // ---- Layout and commands (DazIreverForm.cpp) ----
    void CreateControls();
    // ---- Commands (DazIreverCommands.cpp) ----
    // Makes every command from the one table, and the menus and toolbar that list them.
    void CreateCommands();
    void ConnectCommands();
    // The command named id (its object name); null when there is none.
    QAction* Command(std::string_view id) const;
    void UpdateCommands();
    void FormCreate();
    void InitStatusBar();
    void ApplyFont();
    void SetStatus(const QString& text);
    void InsertKeyPressed();
    void F2KeyPressed();
    void actCloseExecute();
    void ExternalEditor1Click();
    void mnAboutClick();
    void actAddValueExecute() {}
    void actDeleteExecute();
    void Trace(const std::string& text);
    QString ToDisplay(std::string_view bytes) const;
    std::string ToBytes(const QString& text) const;
    QString PathToDisplay(const std::string& path) const;

    // ---- Document commands (DazIreverDocument.cpp) ----
    TMemIniFile& Doc() const { return FSession->Document(); }
    bool LoadFile(const std::string& path);
    void ShowDocument();
    bool QuerySave();
    // Saves the document; askName (Save As), or an untitled document, asks for the name first.
    void SaveFile(bool askName = false);
    void ShowFileForm();
    void OnDocumentAboutToBeReplaced();
    void OnDocumentReplaced();
    void OnReloaded();
    void OnModifiedChanged(bool value);
    void SetCaption(const QString& name);
    void UpdateDocumentCommands();
    void NewDocument();
    // Confirms a caption edit under way, then CommitValueEdits.
    void CommitPendingEdits();
    // Commits the grid's pending cell edit and writes back the raw text view's changes.
    void CommitValueEdits();
    void CheckDiskOnActivation();
    void LoadOptions();
    void SaveOptionsIfChanged();
    void actOpenExecute();
    void actSaveExecute();
    void mniSaveAsClick();
    void mniReloadClick();
    // File > Compare With...: the differences from another file, in a view beside the editor.
    void mniCompareClick();
    void ShowDifference(int row);
    void CopyDifferences();
    void actNewDocExecute();
    void mniEditOptionClick();
    void actOptionExecute();
    void BuildHistoryMenu();
    void HistoryItemClick(QAction* item);
    void mnRemoveMissinghistoryClick();

    // ---- Sections pane (DazIreverSections.cpp) ----
    void InitSectionList();
    void FillSections();
    // Shows the selected section; lines: its lines when the caller has just read them.
    void ShowSection(const TStringList* lines = nullptr);
    std::string CurrentSectionName() const;
    void EditSectionCaption(int index);
    void AddSection();
    void RenameSection(const std::string& newName);
    void DeleteSection();
    void lvSectionsClick();
    void lvSectionsDblClick();
    void lvSectionsEditing(int index);
    void lvSectionsEdited(int index, QString& text);
    void lvSectionsEditCancelled(int index);
    void pmSectionsPopup();
    void mniAddSectionClick();
    void mniEditSectionClick();
    void SetSectionItems();
    // Ends a caption edit under way as confirmed (as Enter does), so that it is handled as the
    // add or rename it is before a command changes the list or starts another edit.
    void ConfirmCaptionEdit();

    // ---- Values grid and raw text view (DazIreverValues.cpp) ----
    void InitValueEditor();
    void FillValues(const TStringList& lines);
    void ClearValues();
    void RememberRow(int row);
    void vlValuesSelectCell(int col, int row, bool& canSelect);
    void vlValuesValidate(int col, int row, const std::string& keyName,
                          const std::string& keyValue);
    void vlValuesMouseUp(Qt::MouseButton button, int x, int y);
    void mniAddValueClick();
    void actEditValueExecute();
    void DeleteValue();
    void SwitchEditor();
    void btnSwitchEditorClick() { SwitchEditor(); }
    void WriteBackMemo();
    void NameWorkAreas();
    // Whether saving keeps the file's layout ("Keep comments and layout"): edits then change
    // only their own lines in place.
    static bool KeepsLayout();
    void LoadMemo();

    // ---- Comments in view (DazIreverComments.cpp) ----
    // Whether the grid shows commented-out settings and the comment pane (layout kept, option
    // "Show comments" on).
    static bool ShowsComments();
    bool SectionShowsComments(int index) const;
    void EnableEntryExecute();
    void DisableEntryExecute();
    void RefreshGridAt(int row);
    bool DeleteCommentedRow(int row);
    // Shows the comment above grid row (the grid's cursor row when -1).
    void UpdateCommentPane(int row = -1);
    void CommitCommentPane();

    // ---- Search (DazIreverSearch.cpp) ----
    void ShowFindDialog(bool replaceMode);
    void actSearchFindExecute() { ShowFindDialog(false); }
    void actSearchReplaceExecute() { ShowFindDialog(true); }
    bool MatchText(std::string_view text) const;
    bool MatchEntry(std::string_view text);
    void SearchNext();
    void DoFind();
    void ResetSearch();
    void actSearchFindNextExecute();
    // Compiles the search's pattern for the document's characters (the replacement too when
    // forReplace); a fault is told in a message box and nothing is searched.
    bool PrepareSearch(bool forReplace);
    // Gives the match the keyboard focus: the section item, or the matched cell of its row.
    void FocusMatch();
    // Replace mode's Ok: every match at once, or the walk asking at each match.
    void ReplaceAllMatches();
    void ReplaceWalk();
    // Makes plan's changes as one undo step and shows them; a refusal is told instead (false).
    bool ApplyReplacePlan(const TReplacePlan& plan);
    void ReportReplaced(bool found, int occurrences, int entries);

    // ---- Document undo and redo (DazIreverUndo.cpp) ----
    // Records the document changes made while it lives as one undo step (none when nothing
    // changed), with the places the window shows it at. Steps do not nest: an inner scope
    // records into the outer one.
    class TStepScope {
    public:
        TStepScope(TfrmDazIrever& form, TStepKind kind, const QString& caption, int row = -1);
        ~TStepScope();
        TStepScope(const TStepScope&) = delete;
        TStepScope& operator=(const TStepScope&) = delete;

    private:
        TfrmDazIrever* FForm;
    };
    void UndoChange();
    void RedoChange();
    void ShowStep(const TStepPlace& place);
    // Makes FSections and the section list the document's section names, when they are not.
    void SyncSectionList();
    QString StepName(std::string_view bytes) const;

    // ---- Surroundings ----
    IDialogs& FDialogs;
    ITraceSink& FTrace;
    IShell& FShell;
    TAssociation* FAssociation;
    std::vector<std::string> FArguments;

    // ---- State, in the order of the design ----
    // The folder of Options.ini and tmp.ini, as the environment gives it (with a trailing "/").
    std::string FAppDir;
    TDocumentSession* FSession = nullptr;
    TDocumentHistory* FHistory = nullptr;
    QFont* FEditorFont = nullptr;
    std::string FOptionsFile;
    bool FTextMode = false;
    bool FOptionsChanged = false;
    std::string FOldValue;
    // The remembered row's whole line (a line without "=" has no key and value of its own).
    std::string FOldLine;
    std::string FOldKey;
    std::string FOldSection;
    std::unique_ptr<TSearchFlags> FSearchFlags;
    // The search cursor: FSearchSection, FSearchKey, FSearchKeyCount, FFoundSection,
    // FFoundEntry and FFoundText, and the walk from one match to the next.
    TSearchCursor FSearch;
    bool FSectionsChanged = false;
    TStringList FSections;
    bool FRenaming = false;
    // The item selected before an add began; selected again when the add gets no name.
    int FAddReturnIndex = -1;

    bool FDiskCheckQueued = false;
    // What a reload shows again: the section selected (its place and name) and the grid row.
    int FReloadItem = -1;
    std::string FReloadSection;
    int FReloadRow = -1;
    // The hidden grid's rows are out of date (another section was shown, or the memo was written
    // back, while the memo was shown); switching back to the grid refills it.
    bool FGridStale = false;

    // ---- Controls ----
    QToolBar* tlb1 = nullptr;
    QSplitter* spl1 = nullptr;
    TSectionListView* lvSections = nullptr;
    TValueListEditor* vlValues = nullptr;
    // Which lines of the document the grid's rows stand for.
    std::unique_ptr<TGridRows> FRows;
    TRawTextView* mmo1 = nullptr;
    // Under the grid: the comment lines above the selected entry.
    TCommentPane* mmoComments = nullptr;
    std::unique_ptr<TfrmCompare> FCompare;
    // Above the grid: what a save in the editor's format would drop from the file.
    TLayoutNoticeBar* pnlLayoutNotice = nullptr;
    // The file the notice was last decided for: it shows once per file.
    std::string FNoticeFile;
    TStatusPanels* FStatusPanels = nullptr;
    QMenu* pmSections = nullptr;
    QMenu* pmSectionValues = nullptr;
    QMenu* History1 = nullptr;
    QToolButton* btnSave = nullptr;
    TfrmFindReplace* frmFindReplace = nullptr;

    // ---- Commands: every one by its name; those the handlers use most also by member ----
    std::unique_ptr<TCommandTable> FCommands;
    QAction* actSave = nullptr;
    QAction* actSearchFind = nullptr;
    QAction* actSearchFindNext = nullptr;
    QAction* actSearchReplace = nullptr;
    QAction* EditUndo1 = nullptr;
    QAction* mniAddSection = nullptr;
    QAction* mniEditSection = nullptr;
    QAction* mniDeleteSection = nullptr;
    QAction* mniAddValue = nullptr;
    QAction* mniEditValue = nullptr;
    QAction* mniDeleteValue = nullptr;
    QAction* mnAbout = nullptr;
    QAction* actUndoChange = nullptr;
    QAction* actRedoChange = nullptr;
    std::vector<QAction*> FHistoryItems;
    // The standard edit commands on the focused text control.
    TTextEditCommands* FTextCommands = nullptr;
    // The window was placed on the screen at its first showing.
    bool FPlaced = false;
    // Where the window was left, restored and remembered.
    std::unique_ptr<TWindowPlacement> FPlacement;
};

// The main window of the running program.
extern TfrmDazIrever* frmDazIrever;
