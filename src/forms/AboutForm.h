#pragma once
// TfrmAbout: the About box. Shows the program's icon, name and purpose, the author's notice and
// two link labels (web page and blog) that open their own text through the shell. A new box is
// made for every showing; it is shown modally by its owner.

#include <QDialog>

class IShell;
class QLabel;
class QPushButton;

class TfrmAbout final : public QDialog {
    Q_OBJECT

public:
    // shell opens the links; it must outlive the box.
    explicit TfrmAbout(IShell& shell, QWidget* parent = nullptr);

    // The addresses the two link labels show and open.
    static QString WebAddress();
    static QString BlogAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // The pointer entered a link label: its text turns red.
    void lblWebMouseEnter(QLabel& label);
    // The pointer left a link label: its text turns blue again.
    void lblWebMouseLeave(QLabel& label);
    // A click on a link label opens the label's own text.
    void lblWebClick(QLabel& label);

    IShell& FShell;
    bool FPlaced = false;
    QLabel* lblWeb = nullptr;
    QLabel* lblBlog = nullptr;
    QPushButton* btn1 = nullptr;
};
