/*
 * Presents two stores as one column: rows below NameCount() read the borrowed name list, and later
 * rows read FCaptions at row minus NameCount(). Each change is announced to the attached views
 * through Qt's reset, insert, remove or dataChanged calls. The two name calls differ in order: the
 * caller appends to the list before calling NameAppended, while RemoveName deletes the name
 * itself, so that the deletion falls between the begin and end calls.
 */
#include "editor/SectionListModel.h"

#include "base/Errors.h"

TSectionListModel::TSectionListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TSectionListModel::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw EStringListError(index);
}

void TSectionListModel::SetNames(TStringList* names) {
    beginResetModel();
    FNames = names;
    endResetModel();
}

void TSectionListModel::SetTextMode(TTextMode mode) {
    if (mode == FMode) return;
    FMode = mode;
    // Added captions are already QStrings and do not depend on the mode, so just the name rows are
    // announced.
    if (NameCount() > 0) {
        emit dataChanged(index(0, 0), index(NameCount() - 1, 0), {Qt::DisplayRole, Qt::EditRole});
    }
}

void TSectionListModel::NamesReset() {
    beginResetModel();
    FCaptions.clear();
    endResetModel();
}

void TSectionListModel::NameAppended() {
    const int row = NameCount() - 1;
    // With 3 names and 1 added row Count() is 4. After the append there are 4 names, so dropping
    // the front caption keeps Count() at 4 and row 3 needs a repaint, not an insertion.
    if (!FCaptions.empty()) {
        // The added row (below the names) is the new name's row now: the count stays.
        FCaptions.erase(FCaptions.begin());
        const QModelIndex cell = index(row, 0);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
        return;
    }
    // The name is in the list already: the row count grew by one with it.
    beginInsertRows(QModelIndex(), row, row);
    endInsertRows();
}

void TSectionListModel::RemoveName(int index) {
    if (index < 0 || index >= NameCount()) throw EStringListError(index);
    beginRemoveRows(QModelIndex(), index, index);
    FNames->Delete(index);
    endRemoveRows();
}

QString TSectionListModel::Caption(int index) const {
    CheckIndex(index);
    if (index < NameCount()) return ToDisplay((*FNames)[index], FMode);
    return FCaptions[static_cast<std::size_t>(index - NameCount())];
}

void TSectionListModel::SetCaption(int index, const QString& caption) {
    CheckIndex(index);
    // For a name's row the caption argument is not stored: the name must already be changed in the
    // list, and the signal below makes the views read it again.
    if (index >= NameCount()) FCaptions[static_cast<std::size_t>(index - NameCount())] = caption;
    const QModelIndex cell = this->index(index, 0);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void TSectionListModel::Add(const QString& caption) {
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    FCaptions.push_back(caption);
    endInsertRows();
}

void TSectionListModel::Remove(int index) {
    CheckIndex(index);
    if (index < NameCount()) {
        RemoveName(index);
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    // Names were handled above, so the offset is not negative: with 5 names, index 6 erases
    // FCaptions[1].
    FCaptions.erase(FCaptions.begin() + (index - NameCount()));
    endRemoveRows();
}

void TSectionListModel::Assign(std::vector<QString> captions) {
    beginResetModel();
    FCaptions = std::move(captions);
    endResetModel();
}

void TSectionListModel::SetTitle(const QString& title) {
    FTitle = title;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int TSectionListModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for an item's children with a valid parent; the answer 0 keeps the model a flat
    // table.
    return parent.isValid() ? 0 : Count();
}

int TSectionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant TSectionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.row() < 0 || index.row() >= Count()) {
        return {};
    }
    // The caption editor gets the whole name; the list shows the start of a very long one.
    if (role == Qt::DisplayRole) return ShownText(Caption(index.row()));
    if (role == Qt::EditRole) return Caption(index.row());
    return {};
}

QVariant TSectionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section != 0) return {};
    if (role == Qt::DisplayRole) return FTitle;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TSectionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Editable so that the program can open the caption editor; the view never starts an edit
    // by itself.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
