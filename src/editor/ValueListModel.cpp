#include "editor/ValueListModel.h"

#include <QGuiApplication>
#include <QPalette>

#include "base/TextRules.h"
#include "ini/SectionLayout.h"

namespace {

// The most bytes of a cell's text that are shown.
constexpr std::size_t kDisplayLimit = 4096;

}  // namespace

TValueListModel::TValueListModel(QObject* parent) : QAbstractTableModel(parent) {}

std::string TValueListModel::JoinLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    return line;
}

std::string_view TValueListModel::Text(int line, int column) const {
    if (line >= FLines.Count()) return {};
    const std::string_view text = FLines[line];
    // A commented-out setting shows as the entry it would be.
    if (const auto entry = ReadCommentedEntry(text, FHashComments)) {
        return column == 0 ? entry->Key : entry->Value;
    }
    // A line without "=" shows its text in the key column.
    if (!HasNameValueSeparator(text)) return column == 0 ? text : std::string_view();
    return column == 0 ? NameOfLine(text) : ValueOfLine(text);
}

bool TValueListModel::IsCommented(int line) const {
    return line < FLines.Count() && ReadCommentedEntry(FLines[line], FHashComments).has_value();
}

bool TValueListModel::IsBare(int line) const {
    return line < FLines.Count() && !FLines[line].empty() && !HasNameValueSeparator(FLines[line]);
}

void TValueListModel::SetLines(TStringList lines) {
    beginResetModel();
    FLines = std::move(lines);
    endResetModel();
}

void TValueListModel::InsertLine(int index, std::string_view key, std::string_view value) {
    if (FLines.Empty()) {
        // The stand-in row becomes the first line: same row count.
        FLines.Add(JoinLine(key, value));
        emit dataChanged(this->index(0, 0), this->index(0, 1));
        return;
    }
    beginInsertRows(QModelIndex(), index, index);
    FLines.Insert(index, JoinLine(key, value));
    endInsertRows();
}

void TValueListModel::RemoveLine(int index) {
    if (FLines.Count() == 1) {
        // The last line goes; the stand-in row takes its place.
        FLines.Delete(index);
        emit dataChanged(this->index(0, 0), this->index(0, 1));
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    FLines.Delete(index);
    endRemoveRows();
}

void TValueListModel::SetText(int line, int column, std::string_view text) {
    if (line >= FLines.Count()) {
        InsertLine(FLines.Count(), column == 0 ? text : std::string_view(),
                   column == 0 ? std::string_view() : text);
        return;
    }
    const std::string_view old = FLines[line];
    if (const auto entry = ReadCommentedEntry(old, FHashComments)) {
        // Typing into a commented-out setting makes it the entry it shows (its marker goes).
        FLines.Put(line, column == 0 ? JoinLine(text, entry->Value) : JoinLine(entry->Key, text));
    } else if (IsBare(line)) {
        // A line without "=": its text is edited as it stands; a value makes its text the key.
        FLines.Put(line, column == 0 ? std::string(text) : JoinLine(old, text));
    } else {
        FLines.Put(
            line, column == 0 ? JoinLine(text, ValueOfLine(old)) : JoinLine(NameOfLine(old), text));
    }
    const QModelIndex cell = index(line, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void TValueListModel::SetTextMode(TTextMode mode) {
    if (mode == FMode) return;
    FMode = mode;
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

int TValueListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return FLines.Empty() ? 1 : FLines.Count();
}

int TValueListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TValueListModel::data(const QModelIndex& index, int role) const {
    if (role == kItalicRole) {
        // A line without "=" is set apart from the entries.
        return index.isValid() &&
               ((index.column() == 0 && IsBare(index.row())) || IsCommented(index.row()));
    }
    if (role == Qt::ForegroundRole) {
        if (!index.isValid() || !IsCommented(index.row())) return {};
        return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
        index.column() > 1) {
        return {};
    }
    const std::string_view text = Text(index.row(), index.column());
    if (role == Qt::DisplayRole && text.size() > kDisplayLimit) {
        // A cell shows a few thousand characters at most; laying out a whole megabyte line at
        // every paint would freeze the window. The cell editor gets the whole text.
        std::size_t cut = kDisplayLimit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return Decode(text.substr(0, cut)) + QChar(0x2026);
    }
    return Decode(text);
}

QVariant TValueListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
        if (section == 0) return QStringLiteral("Key");
        if (section == 1) return QStringLiteral("Value");
        return {};
    }
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TValueListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 || FKeysEditable) result |= Qt::ItemIsEditable;
    return result;
}
