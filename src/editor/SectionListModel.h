#pragma once
// TSectionListModel: the items of the section list, one caption per row in a single column, kept
// in a plain vector (no per-item objects), so a list of 100,000 sections fills with one reset.

#include <QAbstractTableModel>
#include <QString>
#include <vector>

class TSectionListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSectionListModel(QObject* parent);

    int Count() const { return static_cast<int>(FCaptions.size()); }
    // Caption of item index; EStringListError outside 0..Count()-1.
    const QString& Caption(int index) const;
    // Replaces the caption of item index; EStringListError outside 0..Count()-1.
    void SetCaption(int index, const QString& caption);
    // Appends an item at the end.
    void Add(const QString& caption);
    // Removes item index; EStringListError outside 0..Count()-1.
    void Remove(int index);
    // Replaces every item at once (one model reset).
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

    std::vector<QString> FCaptions;
    QString FTitle;
};
