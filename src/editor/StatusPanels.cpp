/*
 * Fills a status bar with three labels of designed widths and writes messages and the file's form
 * into them. The constructor stores the labels in FPanels, and the other methods rely on all three
 * being there. Both the labels and this object are children of the bar.
 */
#include "editor/StatusPanels.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "platform/qt/FormStyle.h"

namespace {

// A status-bar panel of a designed width, which may give way on a small screen.
class TStatusPanel final : public QLabel {
public:
    TStatusPanel(int width, QWidget* parent) : QLabel(parent), FWidth(width) {
        setMinimumWidth(width);
        setMaximumWidth(width);
    }
    QSize sizeHint() const override { return {FWidth, QLabel::sizeHint().height()}; }
    void AllowShrinking() { setMinimumWidth(1); }

private:
    int FWidth;
};

}  // namespace

TStatusPanels::TStatusPanels(QStatusBar& bar) : QObject(&bar) {
    for (int panel = 0; panel < 3; ++panel) {
        auto* label = new TStatusPanel(FormGeometry::kStatusPanelWidths[panel], &bar);
        label->setObjectName(QString("StatusPanel%1").arg(panel));
        bar.addWidget(label);
        FPanels[panel] = label;
    }
}

QString TStatusPanels::Text(int panel) const {
    return panel >= 0 && panel < 3 ? FPanels[panel]->text() : QString();
}

void TStatusPanels::SetMessage(const QString& text) {
    FPanels[0]->setText(ShownText(text));
}

void TStatusPanels::ShowSaved(int ms) {
    SetMessage(QStringLiteral("Saved"));
    // This object is the timer's context, so nothing runs once it is gone. A message set
    // meanwhile, such as "Modified", fails the comparison and stays.
    QTimer::singleShot(ms, this, [this] {
        if (Text(0) == QStringLiteral("Saved")) SetMessage(QString());
    });
}

void TStatusPanels::ShowFileForm(TFileEncoding encoding, TTextMode mode, std::string_view lineEnd) {
    QString form;
    switch (encoding) {
        case TFileEncoding::Plain:
            form = mode == TTextMode::Utf8 ? "UTF-8" : "Windows-1252";
            break;
        case TFileEncoding::Utf8Bom:
            form = "UTF-8 BOM";
            break;
        case TFileEncoding::Utf16Le:
            form = "UTF-16 LE";
            break;
        case TFileEncoding::Utf16Be:
            form = "UTF-16 BE";
            break;
    }
    // A line end other than CR LF or LF is shown as CR.
    form += lineEnd == "\r\n" ? ", CR LF" : lineEnd == "\n" ? ", LF" : ", CR";
    FPanels[2]->setText(form);
}

// Only the minimum drops, to 1; the maximum still caps each panel at its designed width. The cast
// holds because the constructor stores nothing but TStatusPanel objects.
void TStatusPanels::AllowShrinking() {
    for (QLabel* panel : FPanels)
        static_cast<TStatusPanel*>(panel)->AllowShrinking();
}
