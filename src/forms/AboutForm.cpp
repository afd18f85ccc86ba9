/*
 * Builds a fixed-size dialog at hand-set coordinates, without layouts, and makes two plain labels
 * act as links. The constructor creates the labels and installs the dialog as their event filter;
 * the filter then turns enter, leave and release events into colour changes and a call to the
 * shell. The text of a link label is also the address that is opened, so the two cannot differ.
 */
#include "forms/AboutForm.h"

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

#include "platform/qt/FormStyle.h"
#include "platform/qt/Shell.h"
#include "resources/Images.h"

namespace {

const char* const kDesignFamily = "Tahoma";
constexpr int kFontHeight = 12;
constexpr int kTitleFontHeight = 21;
const QColor kLinkColor(0, 0, 255);
const QColor kLinkHotColor(255, 0, 0);

// Changes a copy of the label's palette and sets it back, so that only the text colour differs and
// the other roles stay as they were.
void SetTextColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// A label that sizes itself to its text, as the designed labels do.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text stops QLabel from reading markup into the text, so what is shown is exactly what
    // text() returns.
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

}  // namespace

QString TfrmAbout::WebAddress() {
    return QStringLiteral("https://dazirever.example.org");
}

QString TfrmAbout::BlogAddress() {
    return QStringLiteral("https://dazirever.example.org/blog");
}

TfrmAbout::TfrmAbout(IShell& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FShell(shell) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(ProgramIcon());
    setFont(DesignFont(QLatin1String(kDesignFamily), kFontHeight));
    setFixedSize(FormGeometry::kAboutWidth, FormGeometry::kAboutHeight);

    auto* pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnl1->setGeometry(8, 8, 417, 137);

    auto* img1 = new QLabel(pnl1);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(8, 8, 33, 33);
    img1->setAlignment(Qt::AlignCenter);
    // Drawn at the screen's scale, so it stays sharp at 2x.
    img1->setPixmap(ProgramPicture(32, img1->devicePixelRatioF()));

    QLabel* lbl1 = MakeLabel(pnl1, "lbl1", QStringLiteral("Zelmora V0.5"), 140, 24);
    lbl1->setFont(DesignFont(QLatin1String(kDesignFamily), kTitleFontHeight));
    // MakeLabel sized the label for the font it had then; without a second adjustment the larger
    // title would be cut off.
    lbl1->adjustSize();
    MakeLabel(pnl1, "lbl5", QStringLiteral("Edit ini files by sections"), 149, 56);
    MakeLabel(pnl1, "lbl2", QStringLiteral("(c) 2026 The Daz Irever developers"), 121, 110);

    MakeLabel(this, "lbl7", QStringLiteral("Web:"), 38, 152);
    lblWeb = MakeLabel(this, "lblWeb", WebAddress(), 72, 152);
    MakeLabel(this, "lbl6", QStringLiteral("Blog:"), 41, 168);
    lblBlog = MakeLabel(this, "lblBlog", BlogAddress(), 72, 168);

    btn1 = new QPushButton(QStringLiteral("OK"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setGeometry(179, 200, 75, 21);
    btn1->setDefault(true);
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);

    for (QLabel* link : {lblWeb, lblBlog}) {
        // A pointing hand tells that the label is a link.
        link->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal for plain text, so its mouse events are watched here.
        link->installEventFilter(this);
    }
    // Must follow the creation of both link labels, which it dereferences.
    FormCreate();
}

void TfrmAbout::FormCreate() {
    SetTextColor(*lblWeb, kLinkColor);
    SetTextColor(*lblBlog, kLinkColor);
}

void TfrmAbout::lblWebMouseEnter(QLabel& label) {
    SetTextColor(label, kLinkHotColor);
}

void TfrmAbout::lblWebMouseLeave(QLabel& label) {
    SetTextColor(label, kLinkColor);
}

// Opens whatever the label shows, so a shortened or decorated caption would break the link.
void TfrmAbout::lblWebClick(QLabel& label) {
    FShell.OpenAddress(label.text());
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Picks the link the event belongs to; an event of another watched object goes straight to the
    // base class.
    QLabel* link = watched == lblWeb ? lblWeb : watched == lblBlog ? lblBlog : nullptr;
    if (link == nullptr) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Enter:
            lblWebMouseEnter(*link);
            break;
        case QEvent::Leave:
            lblWebMouseLeave(*link);
            break;
        case QEvent::MouseButtonRelease: {
            // A click: pressed and released on the label with the left button.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The label that took the press also gets the release when the pointer has left it, so
            // the position is checked: a release at x = -3 is outside and opens nothing.
            if (mouse->button() == Qt::LeftButton &&
                link->rect().contains(mouse->position().toPoint())) {
                lblWebClick(*link);
            }
            break;
        }
        default:
            break;
    }
    // Handled events go on to the base class too instead of being swallowed with true, so the
    // label's own handling of them is not cut off here.
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres on the first showing only; a dialog hidden and shown again stays where the user
    // moved it.
    if (!FPlaced) {
        FPlaced = true;
        CenterOnScreen(*this);
    }
}
