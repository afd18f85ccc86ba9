/*
 * A notice strip that warns how many comment and blank lines a save would drop. It is built
 * hidden; ShowFor fills in the count and shows it. Closing it or pressing Esc just hides it, while
 * the keep button also emits keepRequested and leaves the actual change to whoever is connected.
 */
#include "editor/LayoutNoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

TLayoutNoticeBar::TLayoutNoticeBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlLayoutNotice"));
    setFrameShape(QFrame::StyledPanel);
    // The palette's tooltip colours: a notice that reads well in light and dark themes alike.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    lblNotice->setForegroundRole(QPalette::ToolTipText);
    btnKeepLayout = new QPushButton(QStringLiteral("Keep them"), this);
    btnKeepLayout->setObjectName(QStringLiteral("btnKeepLayout"));
    btnCloseNotice = new QToolButton(this);
    btnCloseNotice->setObjectName(QStringLiteral("btnCloseNotice"));
    btnCloseNotice->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    btnCloseNotice->setAutoRaise(true);
    btnCloseNotice->setToolTip(QStringLiteral("Close"));
    btnCloseNotice->setAccessibleName(QStringLiteral("Close"));
    // The stretch of 1 gives the text all spare width, so the buttons stay at the right edge.
    layout->addWidget(lblNotice, 1);
    layout->addWidget(btnKeepLayout);
    layout->addWidget(btnCloseNotice);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc closes the bar only while the focus is on it or one of its children; elsewhere in the
    // window the key keeps its own meaning.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);
    connect(btnCloseNotice, &QToolButton::clicked, this, &QWidget::hide);
    connect(btnKeepLayout, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so a directly connected slot that calls ShowFor again leaves
        // the bar visible.
        hide();
        emit keepRequested();
    });
    // An explicit hide keeps the bar from appearing along with its parent.
    setVisible(false);
}

void TLayoutNoticeBar::ShowFor(std::uint64_t lines) {
    lblNotice->setText(
        QStringLiteral(
            "Saving in the editor's format drops this file's %1 comment and blank lines.")
            .arg(lines));
    show();
}

QString TLayoutNoticeBar::Text() const {
    return lblNotice->text();
}
