/*
 * Shows in a modeless dialog how the session's document differs from a second one that the dialog
 * owns. Refresh runs the diff, keeps it in FDifferences and rebuilds the table in the same order,
 * so a table row number is also an index into that vector. The session's signals go through
 * RefreshLater, which folds a burst of them into a single Refresh. The dialog edits neither
 * document: a double click and the copy button leave as signals, and the receiver reads
 * Differences() and SelectedRows() to act on them.
 */
#include "editor/CompareView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/DocumentSession.h"
#include "ini/MemIniFile.h"

namespace {

// "Here" is the session's document and "there" the other file, because Refresh passes them to the
// diff in that order; an Added kind therefore means present only in the other file.
QString KindText(TDifferenceKind kind) {
    switch (kind) {
        case TDifferenceKind::ValueChanged:
            return QStringLiteral("value differs");
        case TDifferenceKind::KeyAdded:
            return QStringLiteral("key only there");
        case TDifferenceKind::KeyRemoved:
            return QStringLiteral("key only here");
        case TDifferenceKind::SectionAdded:
            return QStringLiteral("section only there");
        case TDifferenceKind::SectionRemoved:
            return QStringLiteral("section only here");
    }
    return QString();
}

}  // namespace

// Leaves the table empty, so the caller has to run Refresh before showing the dialog. The session
// is held by reference and must outlive it.
TfrmCompare::TfrmCompare(std::unique_ptr<TMemIniFile> other, QString otherName,
                         const TDocumentSession& session, QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FOther(std::move(other)),
      FOtherName(std::move(otherName)) {
    setObjectName(QStringLiteral("frmCompare"));
    setModal(false);
    resize(640, 360);
    grdDifferences = new QTableWidget(0, 5, this);
    grdDifferences->setObjectName(QStringLiteral("grdDifferences"));
    grdDifferences->setAccessibleName(QStringLiteral("Differences"));
    grdDifferences->setHorizontalHeaderLabels(
        {QStringLiteral("Section"), QStringLiteral("Key"), QStringLiteral("Difference"),
         QStringLiteral("This file"), QStringLiteral("Other file")});
    grdDifferences->verticalHeader()->hide();
    grdDifferences->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdDifferences->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grdDifferences->setWordWrap(false);
    grdDifferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDifferences->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDifferences->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdDifferences->horizontalHeader()->setStretchLastSection(true);
    btnCopy = new QPushButton(QStringLiteral("&Copy to This File"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
    // table could then start a copy.
    btnCopy->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnCloseCompare"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdDifferences, 1);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmCompare::copyRequested);
    connect(grdDifferences, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { emit entryChosen(row); });
    connect(grdDifferences, &QTableWidget::itemSelectionChanged, this,
            [this] { btnCopy->setEnabled(!SelectedRows().empty()); });
    connect(&session, &TDocumentSession::modifiedChanged, this, [this] { RefreshLater(); });
    connect(&session, &TDocumentSession::documentReplaced, this, [this] { RefreshLater(); });
}

// Defined here, where TMemIniFile is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TfrmCompare::~TfrmCompare() = default;

void TfrmCompare::RefreshLater() {
    if (!isVisible() || FStale) return;
    FStale = true;
    // The zero timer fires once control is back in the event loop, after the burst. A direct
    // Refresh in the meantime clears FStale, so the documents are not compared twice.
    QTimer::singleShot(0, this, [this] {
        if (FStale) Refresh();
    });
}

void TfrmCompare::Refresh() {
    FStale = false;
    if (!FSession.HasDocument()) return;
    const TTextMode here = FSession.DisplayMode();
    FDifferences = DiffDocuments(FSession.Document(), *FOther);
    const TTextMode there = FOther->TextsAreUtf8() ? TTextMode::Utf8 : TTextMode::SingleByte;
    grdDifferences->clearContents();
    grdDifferences->setRowCount(static_cast<int>(FDifferences.size()));
    for (std::size_t i = 0; i < FDifferences.size(); ++i) {
        const TDocumentDifference& d = FDifferences[i];
        // A section or key only there is named as the other file names it.
        const bool onlyThere =
            d.Kind == TDifferenceKind::SectionAdded || d.Kind == TDifferenceKind::KeyAdded;
        const TTextMode names = onlyThere ? there : here;
        // Each value is decoded in the mode of the file it came from, so a row with differing
        // values can use two modes.
        const QString cells[] = {ToDisplay(d.Section, names), ToDisplay(d.Key, names),
                                 KindText(d.Kind), ToDisplay(d.OldValue, here),
                                 ToDisplay(d.NewValue, there)};
        for (int column = 0; column < 5; ++column) {
            grdDifferences->setItem(static_cast<int>(i), column,
                                    new QTableWidgetItem(cells[column]));
        }
    }
    const int count = static_cast<int>(FDifferences.size());
    setWindowTitle(QStringLiteral("Compare with %1: %2 difference%3")
                       .arg(FOtherName)
                       .arg(count)
                       .arg(count == 1 ? "" : "s"));
    // The selection signal comes only with a change, and the button starts out enabled; with
    // nothing selected it has to be switched off here.
    btnCopy->setEnabled(!SelectedRows().empty());
}

std::vector<int> TfrmCompare::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : grdDifferences->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model gives no promise of row order, while callers expect ascending indexes.
    std::sort(rows.begin(), rows.end());
    return rows;
}
