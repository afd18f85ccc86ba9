#pragma once
// TfrmCompare: the differences between the open document and another INI file, one row each,
// grouped by section in document order (section only here or only there, key only here or only
// there, value differs with both values), with their count in the title. Not modal: it stays
// beside the editor and is refreshed when the document changes; Esc closes it. A double click
// asks the editor to show that entry; "Copy to This File" asks it to take the selected rows from
// the other file.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "ini/DocumentDiff.h"
#include "platform/qt/TextCodec.h"

class QLabel;
class QPushButton;
class QTableWidget;
class TDocumentSession;
class TMemIniFile;

class TfrmCompare final : public QDialog {
    Q_OBJECT

public:
    // other: the file compared with, read once; kept read-only. session: the open document,
    // compared again whenever it changes or is replaced.
    TfrmCompare(std::unique_ptr<TMemIniFile> other, QString otherName,
                const TDocumentSession& session, QWidget* parent = nullptr);
    ~TfrmCompare() override;

    // Compares the document with the other file again and shows the result.
    void Refresh();
    const std::vector<TDocumentDifference>& Differences() const { return FDifferences; }
    const TMemIniFile& Other() const { return *FOther; }
    // The other file's name as the title shows it.
    const QString& OtherName() const { return FOtherName; }
    // The rows selected, as indexes into Differences(), in order.
    std::vector<int> SelectedRows() const;
    QTableWidget& Table() const { return *grdDifferences; }

signals:
    // A row was double-clicked: show the entry (key empty: the section) in the editor.
    void entryChosen(int row);
    // "Copy to This File" on the selected rows.
    void copyRequested();

private:
    // Changes come in bursts (a Replace All, an undo of many lines): the view is compared again
    // once they are over, while it is shown.
    void RefreshLater();

    const TDocumentSession& FSession;
    bool FStale = false;
    std::unique_ptr<TMemIniFile> FOther;
    QString FOtherName;
    std::vector<TDocumentDifference> FDifferences;
    QTableWidget* grdDifferences;
    QPushButton* btnCopy;
};
