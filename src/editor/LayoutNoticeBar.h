#pragma once
// TLayoutNoticeBar: the bar above the grid that says how many comment and blank lines a save in
// the editor's format would drop from the open file, with a button that keeps them (turns
// "Keep comments and layout" on). Not modal: it only tells; Esc or its close button hides it.

#include <QFrame>
#include <cstdint>

class QLabel;
class QPushButton;
class QToolButton;

class TLayoutNoticeBar final : public QFrame {
    Q_OBJECT

public:
    explicit TLayoutNoticeBar(QWidget* parent = nullptr);

    // Shows the bar for a file whose editor's-format save drops lines lines.
    void ShowFor(std::uint64_t lines);
    QPushButton& KeepButton() const { return *btnKeepLayout; }
    QToolButton& CloseButton() const { return *btnCloseNotice; }
    QString Text() const;

signals:
    // "Keep them" was pressed; the bar has hidden itself.
    void keepRequested();

private:
    QLabel* lblNotice;
    QPushButton* btnKeepLayout;
    QToolButton* btnCloseNotice;
};
