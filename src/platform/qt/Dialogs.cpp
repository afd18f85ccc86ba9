/*
 * Implements the dialogs interface with Qt's widgets, translating between the program's own
 * button, icon and filter notations and Qt's. A message box goes from a button set to a list of
 * results, then to real buttons, and the clicked button is mapped back to its result. File dialogs
 * take filters written as description and pattern pairs separated by "|", which are rewritten for
 * Qt first. The file and font choosers report cancelling as false and then leave the caller's
 * output value as it was.
 */
#include "platform/qt/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <utility>
#include <vector>

#include "platform/qt/TextCodec.h"

IDialogs::~IDialogs() = default;

namespace {

struct TButtonPair {
    TMsgResult Result;
    QMessageBox::StandardButton Button;
};

// Searched in both directions, so each result and each Qt button may appear once. A result offered
// by ButtonsOf needs an entry here or in kCustomButtons, otherwise MessageBox leaves its button
// out.
constexpr TButtonPair kButtons[] = {
    {TMsgResult::Ok, QMessageBox::Ok},         {TMsgResult::Cancel, QMessageBox::Cancel},
    {TMsgResult::Abort, QMessageBox::Abort},   {TMsgResult::Retry, QMessageBox::Retry},
    {TMsgResult::Ignore, QMessageBox::Ignore}, {TMsgResult::Yes, QMessageBox::Yes},
    {TMsgResult::No, QMessageBox::No},
};

// Buttons of our own: caption and role.
struct TCustomButton {
    TMsgResult Result;
    const char* Caption;
    QMessageBox::ButtonRole Role;
};

constexpr TCustomButton kCustomButtons[] = {
    {TMsgResult::Overwrite, "Overwrite", QMessageBox::AcceptRole},
    {TMsgResult::Reload, "Reload", QMessageBox::ResetRole},
    {TMsgResult::All, "All", QMessageBox::YesRole},
};

// NoButton tells MessageBox to look for the result among the custom buttons instead.
QMessageBox::StandardButton ToStandard(TMsgResult result) {
    for (const TButtonPair& pair : kButtons) {
        if (pair.Result == result) return pair.Button;
    }
    return QMessageBox::NoButton;
}

// NoButton has no entry in the table, so a box closed without a clicked button ends as None.
TMsgResult FromStandard(int button) {
    for (const TButtonPair& pair : kButtons) {
        if (pair.Button == button) return pair.Result;
    }
    return TMsgResult::None;
}

// The buttons in the order the classic message box shows them.
std::vector<TMsgResult> ButtonsOf(TMsgButtons buttons) {
    switch (buttons) {
        case TMsgButtons::Ok:
            return {TMsgResult::Ok};
        case TMsgButtons::OkCancel:
            return {TMsgResult::Ok, TMsgResult::Cancel};
        case TMsgButtons::AbortRetryIgnore:
            return {TMsgResult::Abort, TMsgResult::Retry, TMsgResult::Ignore};
        case TMsgButtons::YesNoCancel:
            return {TMsgResult::Yes, TMsgResult::No, TMsgResult::Cancel};
        case TMsgButtons::YesNo:
            return {TMsgResult::Yes, TMsgResult::No};
        case TMsgButtons::RetryCancel:
            return {TMsgResult::Retry, TMsgResult::Cancel};
        case TMsgButtons::OverwriteReloadCancel:
            return {TMsgResult::Overwrite, TMsgResult::Reload, TMsgResult::Cancel};
        case TMsgButtons::YesNoAllCancel:
            return {TMsgResult::Yes, TMsgResult::No, TMsgResult::All, TMsgResult::Cancel};
    }
    // A value outside the enumeration still yields one button, so the list is never empty and
    // MessageBox may take its front.
    return {TMsgResult::Ok};
}

QMessageBox::Icon ToQtIcon(TMsgIcon icon) {
    switch (icon) {
        case TMsgIcon::None:
            return QMessageBox::NoIcon;
        case TMsgIcon::Information:
            return QMessageBox::Information;
        case TMsgIcon::Question:
            return QMessageBox::Question;
        case TMsgIcon::Warning:
            return QMessageBox::Warning;
        case TMsgIcon::Error:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The patterns "*.txt;*.text" as Qt writes them: "*.txt *.text".
QString QtPatterns(const QString& patterns) {
    QStringList parts = patterns.split(u';', Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    // SkipEmptyParts drops only parts of zero length; a blank part, as in "*.a; ;*.b", becomes
    // empty through the trimming and is removed here.
    parts.removeAll(QString());
    return parts.join(u' ');
}

// The extension of the filter's first pattern when it is a plain "*.ext": "ini" for
// "IniFiles(*.ini)|*.ini"; empty otherwise.
QString DefaultSuffix(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2) return {};
    // Only the first description and pattern pair counts. value(0) gives an empty string when
    // there is no pattern at all, which the next test rejects.
    const QString first = parts[1].split(u';', Qt::SkipEmptyParts).value(0).trimmed();
    if (!first.startsWith(QStringLiteral("*."))) return {};
    const QString suffix = first.mid(2);
    // "*.*" leaves "*", which is no usable extension, while "*.tar.gz" gives "tar.gz".
    if (suffix.isEmpty() || suffix.contains(u'*') || suffix.contains(u'?')) return {};
    return suffix;
}

}  // namespace

QString ToQtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Steps through the pairs; a last description without patterns is dropped.
    // "Text|*.txt;*.text|All|*" has four parts and becomes "Text (*.txt *.text);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = QtPatterns(parts[i + 1]);
        if (patterns.isEmpty()) continue;
        // A description that already ends with its patterns in parentheses is a Qt filter
        // as it stands: Qt reads the patterns from the last parenthesised group.
        const QString suffix = u'(' + patterns + u')';
        // For "IniFiles(*.ini)|*.ini" the suffix is "(*.ini)", which the description already ends
        // with, so the patterns are not shown twice.
        if (description.endsWith(suffix)) {
            filters << description;
        } else if (description.isEmpty()) {
            filters << suffix;
        } else {
            filters << description + u' ' + suffix;
        }
    }
    return filters.join(QStringLiteral(";;"));
}

TMsgResult TQtDialogs::MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                                  TMsgIcon icon, TMsgResult defaultButton) {
    QMessageBox box(ToQtIcon(icon), caption, ShownText(text), QMessageBox::NoButton, nullptr);
    // Without this Qt guesses the format, and a message or file name that looks like HTML would be
    // rendered as markup.
    box.setTextFormat(Qt::PlainText);
    const std::vector<TMsgResult> shown = ButtonsOf(buttons);
    // Remembers which result each button stands for, since custom buttons have no standard value
    // to recognise them by later.
    std::vector<std::pair<QAbstractButton*, TMsgResult>> made;
    for (TMsgResult result : shown) {
        QAbstractButton* button = nullptr;
        if (const QMessageBox::StandardButton standard = ToStandard(result);
            standard != QMessageBox::NoButton) {
            button = box.addButton(standard);
        } else {
            for (const TCustomButton& custom : kCustomButtons) {
                if (custom.Result == result) {
                    button = box.addButton(QString::fromLatin1(custom.Caption), custom.Role);
                }
            }
        }
        if (button) made.emplace_back(button, result);
    }
    bool defaultShown = false;
    for (TMsgResult result : shown)
        defaultShown = defaultShown || result == defaultButton;
    // A default that is not among the shown buttons falls back to the first one: asking for Retry
    // in a YesNo box makes Yes the default.
    const TMsgResult chosenDefault = defaultShown ? defaultButton : shown.front();
    for (const auto& [button, result] : made) {
        if (result == chosenDefault) box.setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    box.exec();
    // Compares button pointers, which works for standard and custom buttons alike. The line after
    // the loop handles the case where no button made here was clicked.
    for (const auto& [button, result] : made) {
        if (button == box.clickedButton()) return result;
    }
    return FromStandard(box.standardButton(box.clickedButton()));
}

bool TQtDialogs::OpenFileName(QWidget* parent, const QString& filter, QString& fileName) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, QString(), fileName, ToQtFileFilter(filter));
    if (chosen.isEmpty()) return false;
    fileName = chosen;
    return true;
}

bool TQtDialogs::SaveFileName(QWidget* parent, const QString& filter, QString& fileName) {
    // A dialog object is used rather than Qt's static function because the default suffix has to
    // be set before it runs.
    QFileDialog dialog(parent, QString(), fileName, ToQtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog asks before replacing the file it returns; with the extension as its default
    // suffix, the name it checks is the name with the extension the caller would append.
    const QString suffix = DefaultSuffix(filter);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    // Cancelling returns before fileName is assigned, so the caller's name survives.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().front();
    return !fileName.isEmpty();
}

bool TQtDialogs::ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) {
    bool ok = false;
    // On cancel Qt returns the initial font, so ok is what tells a choice from a cancel.
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return false;
    chosen = font;
    return true;
}

// Blocks until the dialog closes and returns its result code; the dialog still belongs to the
// caller.
int TQtDialogs::ShowModal(QDialog& dialog) {
    return dialog.exec();
}

void TQtDialogs::ShowError(const QString& text, const QString& caption) {
    // Having no parent, the box can also be shown when no window exists. Long text is shortened
    // first, to keep the box from growing with it.
    QMessageBox box(QMessageBox::Critical, caption, ShownText(text), QMessageBox::Ok, nullptr);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
