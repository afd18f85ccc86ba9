// The sections pane: the list of section names, choosing, adding, renaming and deleting sections.
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "base/Format.h"
#include "base/TextRules.h"
#include "editor/DazIreverForm.h"
#include "editor/GridRows.h"
#include "editor/RawTextView.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"

void TfrmDazIrever::InitSectionList() {
    lvSections->SetColumn("Sections", 210);
    lvSections->SetNames(&FSections);
    connect(lvSections, &TSectionListView::click, this,
            [this] { RunReportingErrors(FDialogs, [this] { lvSectionsClick(); }); });
    connect(lvSections, &TSectionListView::dblClick, this,
            [this] { RunReportingErrors(FDialogs, [this] { lvSectionsDblClick(); }); });
    connect(lvSections, &TSectionListView::editing, this,
            [this](int index) { lvSectionsEditing(index); });
    connect(lvSections, &TSectionListView::edited, this, [this](int index, QString& text) {
        RunReportingErrors(FDialogs, [&] { lvSectionsEdited(index, text); });
    });
    connect(lvSections, &TSectionListView::editCancelled, this,
            [this](int index) { lvSectionsEditCancelled(index); });
    connect(lvSections, &TSectionListView::popup, this, [this] { pmSectionsPopup(); });
}

// The list shows the names of FSections again, all at once.
void TfrmDazIrever::SetSectionItems() {
    lvSections->NamesReset();
}

void TfrmDazIrever::FillSections() {
    Doc().GetSectionNames(FSections);
    vlValues->setEnabled(FSections.Count() > 0);
    SetSectionItems();
    if (FSections.Count() > 0) lvSections->SetItemIndex(0);
}

// The grid and the raw text view tell a screen reader which section they show.
void TfrmDazIrever::NameWorkAreas() {
    const int index = lvSections->ItemIndex();
    if (index < 0 || index >= FSections.Count()) {
        vlValues->setAccessibleName(QStringLiteral("Entries"));
        mmo1->setAccessibleName(QStringLiteral("Text"));
        return;
    }
    const QString name = ToDisplay(FSections[index]);
    vlValues->setAccessibleName(QStringLiteral("Entries of [%1]").arg(name));
    mmo1->setAccessibleName(QStringLiteral("Text of [%1]").arg(name));
}

void TfrmDazIrever::ShowSection(const TStringList* lines) {
    NameWorkAreas();
    const int index = lvSections->ItemIndex();
    if (index < 0) {
        // Nothing is selected (a document without sections): no rows of another document stay.
        ClearValues();
        if (FTextMode) LoadMemo();
        return;
    }
    if (FTextMode) {
        // Text typed for the section shown so far is written back before another one is shown.
        if (mmo1->document()->isModified()) WriteBackMemo();
        LoadMemo();
        FGridStale = true;
        return;
    }
    if (lines) {
        FillValues(*lines);
    } else {
        TStringList read;
        Doc().GetSectionLines(FSections[index], read);
        FillValues(read);
    }
    FRows->SetSection(FSections.Strings(index));
    FGridStale = false;
    UpdateCommentPane();
}

std::string TfrmDazIrever::CurrentSectionName() const {
    const int index = lvSections->ItemIndex();
    return index < 0 ? std::string() : ToBytes(lvSections->Caption(index));
}

void TfrmDazIrever::EditSectionCaption(int index) {
    lvSections->EditCaption(index);
}

void TfrmDazIrever::ConfirmCaptionEdit() {
    lvSections->CommitPendingEdit();
}

void TfrmDazIrever::lvSectionsClick() {
    if (lvSections->ItemIndex() >= 0) ShowSection();
}

void TfrmDazIrever::lvSectionsDblClick() {
    AddSection();
}

void TfrmDazIrever::mniAddSectionClick() {
    AddSection();
}

void TfrmDazIrever::AddSection() {
    CommitPendingEdits();
    FAddReturnIndex = lvSections->ItemIndex();
    lvSections->AddItem(QString());
    FRenaming = false;
    EditSectionCaption(lvSections->Count() - 1);
}

void TfrmDazIrever::mniEditSectionClick() {
    ConfirmCaptionEdit();
    const int index = lvSections->ItemIndex();
    if (index < 0) return;
    CommitValueEdits();
    FRenaming = true;
    EditSectionCaption(index);
}

void TfrmDazIrever::lvSectionsEditing(int index) {
    FOldSection = ToBytes(lvSections->Caption(index));
}

void TfrmDazIrever::lvSectionsEdited(int index, QString& text) {
    const std::string name = ToBytes(text);
    if (name == FOldSection) {
        lvSectionsEditCancelled(index);
        return;
    }
    if (TrimBlanks(name).empty()) {
        if (FRenaming) {
            text = ToDisplay(FOldSection);
        } else {
            lvSectionsEditCancelled(index);
        }
        return;
    }
    const TStepScope step(
        *this, TStepKind::Sections,
        FRenaming
            ? QString("rename section [%1] to [%2]").arg(StepName(FOldSection), StepName(name))
            : QString("add section [%1]").arg(StepName(name)));
    if (!FRenaming) {
        Doc().WriteString(name, " ", "");
        FSections.Add(name);
        lvSections->NameAppended();
    } else {
        RenameSection(name);
        FSections.Put(index, name);
        mmo1->RenameSection(FOldSection, name);
        if (FRows->HasSection() && FRows->Section() == FOldSection) FRows->SetSection(name);
    }
    FSectionsChanged = true;
    vlValues->setEnabled(true);
    UpdateCommands();
}

// An added item that got no name goes again, so that every item has its entry in FSections, and
// the item selected before the add is selected again (the grid still shows its entries).
void TfrmDazIrever::lvSectionsEditCancelled(int index) {
    if (!FRenaming && index == lvSections->Count() - 1 && lvSections->Count() > FSections.Count()) {
        lvSections->DeleteItem(index);
        if (FAddReturnIndex < lvSections->Count()) lvSections->SetItemIndex(FAddReturnIndex);
    }
}

void TfrmDazIrever::RenameSection(const std::string& newName) {
    TStringList lines;
    Doc().GetSectionLines(FOldSection, lines);
    const int index = Doc().SectionIndex(FOldSection);
    const int other = Doc().SectionIndex(newName);
    if (KeepsLayout() && index >= 0 && (other < 0 || other == index)) {
        // Keeping the layout, a rename changes the header line only: the section keeps its
        // place, its comments and its lines as they are.
        Doc().RenameSectionAt(index, newName);
    } else {
        // A section without entries stays in the document under its new name.
        Doc().ReplaceSectionLines(FOldSection, newName, lines);
    }
    Trace(Format("EraseSection: %s", {FOldSection}));
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view name = lines.NameOf(i);
        Trace(Format("WriteString: %s[%s=%s]", {newName, name, lines.ValueOf(name)}));
    }
}

void TfrmDazIrever::DeleteSection() {
    const int index = lvSections->ItemIndex();
    if (index < 0) return;
    // A changed memo goes to its section first; the memo is emptied below.
    CommitPendingEdits();
    const QString caption = lvSections->Caption(index);
    TStringList lines;
    Doc().GetSectionLines(ToBytes(caption), lines);
    if (lines.Count() > 0 &&
        FDialogs.MessageBox(
            "There are items in Section [" + caption + "], are you sure to delete it?", "Confirm",
            TMsgButtons::OkCancel, TMsgIcon::Warning, TMsgResult::Ok) != TMsgResult::Ok) {
        return;
    }
    const TStepScope step(*this, TStepKind::Sections,
                          QString("delete section [%1]").arg(StepName(FSections[index])));
    Trace(Format("Delete Sections %s[%d]", {FSections[index], index}));
    Doc().EraseSection(FSections[index]);
    // The name leaves FSections and its item the list, together.
    lvSections->RemoveName(index);
    lvSections->SetItemIndex(-1);
    ClearValues();
    if (FTextMode) LoadMemo();
    FSectionsChanged = true;
}

void TfrmDazIrever::pmSectionsPopup() {
    mniDeleteSection->setEnabled(lvSections->ItemIndex() >= 0);
    mniAddSection->setEnabled(true);
    mniEditSection->setEnabled(true);
}
