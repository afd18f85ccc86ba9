#pragma once
// TfrmDazIrever: the main window and the controller of the whole editor. It owns the open
// document, the section names shown in the list, the search options and cursor, and the editor
// font; its handlers carry out every command. The implementation is split by concern:
//   DazIreverForm.cpp      window layout, commands, menus, shortcuts, font, About
//   DazIreverDocument.cpp  document lifecycle, saving, options, recent files
//   DazIreverSections.cpp  the sections pane
//   DazIreverValues.cpp    the values grid and the raw text view
//   DazIreverSearch.cpp    the search cursor, Find and Find Next

#include <QMainWindow>
#include <QPointer>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ini/MemIniFile.h"
#include "ini/StringList.h"
#include "platform/TextCodec.h"
#include "search/SearchFlags.h"

class IDialogs;
class IShell;
class ITraceSink;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class TAssociation;
class TSectionListView;
class TValueListEditor;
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
    // The largest section the raw text view loads (bytes of its lines, each with its line
    // break), and its longest line: beyond them laying out the text freezes the window.
    static constexpr std::size_t kMemoMaxBytes = std::size_t{2} << 20;
    static constexpr std::size_t kMemoMaxLineBytes = std::size_t{256} << 10;

    // Creates the window and runs FormCreate: options read, first document opened.
    explicit TfrmDazIrever(const TEditorEnvironment& environment);
    ~TfrmDazIrever() override;

    // Read access for tests and tools.
    const TMemIniFile& Document() const { return *FIniFile; }
    const TStringList& Sections() const { return FSections; }
    const std::string& CurrentFile() const { return FCurrentFile; }
    bool Modified() const { return FModified; }
    bool IsNew() const { return FIsNew; }
    bool TextMode() const { return FTextMode; }
    const TSearchFlags& SearchFlags() const { return *FSearchFlags; }
    QString StatusText(int panel) const;
    TTextMode DisplayMode() const { return FDisplayMode; }

    // Opens path as the document, after offering to save the current one.
    void OpenFile(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The first showing centres the window on its screen.
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // ---- Layout and commands (DazIreverForm.cpp) ----
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QAction* NewAction(const char* name, const QString& caption, int image, const QString& hint);
    void FormCreate();
    void InitStatusBar();
    void ApplyFont();
    void SetStatus(const QString& text);
    void UpdateEditCommands();
    void ConnectTextControl(QWidget* control);
    QWidget* FocusedTextControl() const;
    void InsertKeyPressed();
    void F2KeyPressed();
    void actCloseExecute();
    void ExternalEditor1Click();
    void mnAboutClick();
    void actAddValueExecute() {}
    void actDeleteExecute();
    void Trace(const std::string& text);
    QString Show(std::string_view bytes) const;
    std::string Bytes(const QString& text) const;
    QString ShowPath(const std::string& path) const;

    // ---- Document lifecycle (DazIreverDocument.cpp) ----
    bool LoadFile(const std::string& path);
    void ShowDocument();
    bool QuerySave();
    void SaveFile();
    void SaveDocument();
    void ShowFileForm();
    void SetModified(bool value);
    void SetCaption(const QString& name);
    void SetNewDocument(bool value);
    void AdoptDocument(std::unique_ptr<TMemIniFile> document);
    void CommitPendingEdits();
    void LoadOptions();
    void SaveOptionsIfChanged();
    void actOpenExecute();
    void actSaveExecute();
    void actNewDocExecute();
    void mniEditOptionClick();
    void actOptionExecute();
    void BuildHistoryMenu();
    void HistoryItemClick(QAction* item);
    void mnRemoveMissinghistoryClick();

    // ---- Sections pane (DazIreverSections.cpp) ----
    void InitSectionList();
    void FillSections();
    void ShowSection();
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
    void WriteSectionLines(const std::string& section, const TStringList& lines);
    void WriteBackMemo();
    void LoadMemo();
    TStringList MemoLines() const;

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
    const TStringList& SearchSectionLines(int section);

    // ---- Surroundings ----
    IDialogs& FDialogs;
    ITraceSink& FTrace;
    IShell& FShell;
    TAssociation* FAssociation;
    std::vector<std::string> FArguments;
    std::string FSettingsDir;

    // ---- State, in the order of the design ----
    std::string FAppDir;
    std::string FFoundText;
    std::string FCurrentFile;
    std::unique_ptr<TMemIniFile> FIniFile;
    bool FModified = false;
    bool FIsNew = false;
    QFont* FEditorFont = nullptr;
    std::string FOptionsFile;
    bool FTextMode = false;
    bool FOptionsChanged = false;
    std::string FOldValue;
    std::string FOldKey;
    std::string FOldSection;
    std::unique_ptr<TSearchFlags> FSearchFlags;
    int FSearchSection = 0;
    int FSearchKey = 0;
    int FSearchKeyCount = 0;
    bool FFoundSection = false;
    bool FFoundEntry = false;
    bool FSectionsChanged = false;
    TStringList FSections;
    bool FRenaming = false;
    // The item selected before an add began; selected again when the add gets no name.
    int FAddReturnIndex = -1;

    // How the document's bytes are shown (decided when it is loaded).
    TTextMode FDisplayMode = TTextMode::Utf8;
    // The hidden grid's rows are out of date (another section was shown, or the memo was written
    // back, while the memo was shown); switching back to the grid refills it.
    bool FGridStale = false;
    // The section whose entries the grid shows (grid edits and deletes go there).
    bool FGridHasSection = false;
    std::string FGridSection;
    // The section whose lines the memo holds (by name, as the document finds sections).
    bool FMemoHasSection = false;
    std::string FMemoSection;
    // The lines the search walks for one section while the document is unchanged.
    std::uint64_t FSearchLinesVersion = ~std::uint64_t{0};
    std::string FSearchLinesName;
    std::uint64_t FDocumentVersion = 0;
    TStringList FSearchLines;

    // ---- Controls ----
    QToolBar* tlb1 = nullptr;
    QSplitter* spl1 = nullptr;
    TSectionListView* lvSections = nullptr;
    TValueListEditor* vlValues = nullptr;
    QPlainTextEdit* mmo1 = nullptr;
    QLabel* FStatusPanels[3] = {nullptr, nullptr, nullptr};
    QMenu* pmSections = nullptr;
    QMenu* pmSectionValues = nullptr;
    QMenu* History1 = nullptr;
    QMenu* FFileMenu = nullptr;
    QMenu* FEditMenu = nullptr;
    QMenu* FHelpMenu = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnSwitchEditor = nullptr;
    TfrmFindReplace* frmFindReplace = nullptr;

    // ---- Commands ----
    QAction* actEditValue = nullptr;
    QAction* actAddValue = nullptr;
    QAction* actSave = nullptr;
    QAction* actOpen = nullptr;
    QAction* actClose = nullptr;
    QAction* actDelete = nullptr;
    QAction* actOption = nullptr;
    QAction* actNewDoc = nullptr;
    QAction* actImportSection = nullptr;
    QAction* actExportSection = nullptr;
    QAction* actSearchFind = nullptr;
    QAction* actSearchFindNext = nullptr;
    QAction* actSearchReplace = nullptr;
    QAction* SearchFindFirst = nullptr;
    QAction* EditCut1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* EditSelectAll1 = nullptr;
    QAction* EditUndo1 = nullptr;
    QAction* EditDelete1 = nullptr;
    QAction* mniAddSection = nullptr;
    QAction* mniEditSection = nullptr;
    QAction* mniDeleteSection = nullptr;
    QAction* mniAddValue = nullptr;
    QAction* mniEditValue = nullptr;
    QAction* mniDeleteValue = nullptr;
    QAction* mnRemoveMissinghistory = nullptr;
    QAction* mnAbout = nullptr;
    std::vector<QAction*> FHistoryItems;
    QPointer<QWidget> FTextControl;
    // Whether the clipboard holds text, kept from its change signal.
    bool FClipboardHasText = false;
    // The window was placed on the screen at its first showing.
    bool FPlaced = false;
};

// The main window of the running program.
extern TfrmDazIrever* frmDazIrever;
