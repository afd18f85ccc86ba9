#pragma once
// TSectionListModel: the items of the section list, one caption per row in a single column. The
// first rows show a list of names read in place (the window's section names, as bytes, shown in
// the document's characters: nothing is copied per item, so a list of 100,000 sections fills
// with one reset); rows added after them carry captions of their own (an item being named, or
// every item of a list without names).

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "ini/StringList.h"
#include "platform/qt/TextCodec.h"

class TSectionListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSectionListModel(QObject* parent);

    // Shows names (not owned; null: none) as the first rows, in the characters of mode.
    void SetNames(TStringList* names);
    void SetTextMode(TTextMode mode);
    // The names were replaced as a whole: every row shows them again; added rows go.
    void NamesReset();
    // One name was appended to the names: the first added row becomes its row, or a row is
    // inserted for it.
    void NameAppended();
    // Removes name index from the names, and its row.
    void RemoveName(int index);

    int Count() const { return NameCount() + static_cast<int>(FCaptions.size()); }
    // Caption of item index; EStringListError outside 0..Count()-1.
    QString Caption(int index) const;
    // Replaces the caption of item index (a name's row shows its name again); EStringListError
    // outside 0..Count()-1.
    void SetCaption(int index, const QString& caption);
    // Appends an item at the end.
    void Add(const QString& caption);
    // Removes item index; EStringListError outside 0..Count()-1.
    void Remove(int index);
    // Replaces every added item at once (one model reset).
    void Assign(std::vector<QString> captions);

    // The column's title.
    void SetTitle(const QString& title);
    const QString& Title() const { return FTitle; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void CheckIndex(int index) const;
    int NameCount() const { return FNames ? FNames->Count() : 0; }

    TStringList* FNames = nullptr;
    TTextMode FMode = TTextMode::Utf8;
    std::vector<QString> FCaptions;
    QString FTitle;
};
