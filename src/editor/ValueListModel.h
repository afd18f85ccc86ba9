#pragma once
// TValueListModel: the rows of the values grid over its lines ("key=value" byte texts in a
// TStringList). Model row r shows line r: column 0 the text before the first "=", column 1 the
// text after it. With no lines there is still one empty row. Texts become QString only in data(),
// through the document's text mode; nothing is stored per cell.

#include <QAbstractTableModel>
#include <string>
#include <string_view>

#include "ini/StringList.h"
#include "platform/qt/TextCodec.h"

class TValueListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TValueListModel(QObject* parent);

    const TStringList& Lines() const { return FLines; }
    int LineCount() const { return FLines.Count(); }

    // Key (column 0) or value (column 1) of line; the empty text for the empty row that stands
    // in when there are no lines.
    std::string_view Text(int line, int column) const;
    // Whether line is a line without "=" (shown as its text, in the key column, in italics).
    bool IsBare(int line) const;
    // Whether line is a commented-out setting shown among the entries (";key=value", "#" too
    // with hash comments on): greyed, its marker not shown.
    bool IsCommented(int line) const;
    void SetHashComments(bool on) { FHashComments = on; }
    // A cell shown in italics (true/false): a line without "=", or a commented-out setting.
    static constexpr int kItalicRole = Qt::UserRole + 1;

    // Replaces every line at once (one model reset).
    void SetLines(TStringList lines);
    // Inserts the line key=value before line index (index may equal LineCount()).
    void InsertLine(int index, std::string_view key, std::string_view value);
    // Removes line index (0..LineCount()-1).
    void RemoveLine(int index);
    // Sets the key or value of line; line may equal LineCount() when there are no lines (the
    // stand-in row then becomes a line).
    void SetText(int line, int column, std::string_view text);

    // How texts are shown and typed texts stored.
    void SetTextMode(TTextMode mode);
    TTextMode TextMode() const { return FMode; }
    QString Decode(std::string_view bytes) const { return ToDisplay(bytes, FMode); }
    std::string Encode(const QString& text) const { return FromDisplay(text, FMode); }

    // Whether the key column can be edited.
    void SetKeysEditable(bool editable) { FKeysEditable = editable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static std::string JoinLine(std::string_view key, std::string_view value);

    TStringList FLines;
    TTextMode FMode = TTextMode::Utf8;
    bool FKeysEditable = false;
    bool FHashComments = false;
};
