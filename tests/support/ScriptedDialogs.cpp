/*
 * Answers dialog calls from queues that the test fills beforehand. A call is first recorded in
 * FCalls, then takes the front entry of its kind's queue; an empty queue goes through Fail() and
 * yields the cancelled result. Message boxes and forms queue functions, while file and font
 * dialogs queue optional values. Answers must therefore be queued before the code under test opens
 * the dialog, and Problems() is worth checking at the end, since it also reports answers left
 * over.
 */
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QtGlobal>

#include <utility>

void TScriptedDialogs::AnswerMessage(TMsgResult answer) {
    // A fixed answer is wrapped as a script that ignores the call, so both overloads share one
    // queue and keep their order.
    FMessages.push_back([answer](const TDialogCall&) { return answer; });
}

void TScriptedDialogs::AnswerMessage(TMessageScript script) {
    FMessages.push_back(std::move(script));
}

void TScriptedDialogs::AnswerOpenFile(const QString& fileName) {
    FOpenFiles.push_back(fileName);
}

void TScriptedDialogs::CancelOpenFile() {
    // A queued nullopt means the user cancelled, which is no failure; an empty queue is one.
    FOpenFiles.push_back(std::nullopt);
}

void TScriptedDialogs::AnswerSaveFile(const QString& fileName) {
    FSaveFiles.push_back(fileName);
}

void TScriptedDialogs::CancelSaveFile() {
    FSaveFiles.push_back(std::nullopt);
}

void TScriptedDialogs::AnswerFont(const QFont& font) {
    FFonts.push_back(font);
}

void TScriptedDialogs::CancelFont() {
    FFonts.push_back(std::nullopt);
}

void TScriptedDialogs::AnswerModal(int result) {
    FModals.push_back([result](QDialog& dialog) { dialog.done(result); });
}

void TScriptedDialogs::AnswerModal(TModalScript script) {
    FModals.push_back(std::move(script));
}

void TScriptedDialogs::Fail(const QString& what) {
    FFailures << what;
    // The text goes through "%s", so percent signs in a caption or message are not read as format
    // directives.
    qCritical("TScriptedDialogs: %s", qPrintable(what));
}

TMsgResult TScriptedDialogs::MessageBox(const QString& text, const QString& caption,
                                        TMsgButtons buttons, TMsgIcon icon,
                                        TMsgResult defaultButton) {
    TDialogCall call;
    call.Kind = TDialogKind::MessageBox;
    call.Text = text;
    call.Caption = caption;
    call.Buttons = buttons;
    call.Icon = icon;
    call.DefaultButton = defaultButton;
    FCalls.push_back(call);
    if (FMessages.empty()) {
        // The two-argument arg() replaces both markers in one pass, so a "%2" inside text is left
        // as it is.
        Fail(QStringLiteral("message box without a scripted answer: \"%1\" (%2)")
                 .arg(text, caption));
        return TMsgResult::None;
    }
    // The script leaves the queue before it runs, so a message box opened from within it takes the
    // next answer. It gets the local call, not the element in FCalls, which a nested call could
    // move by growing the vector.
    TMessageScript script = std::move(FMessages.front());
    FMessages.pop_front();
    return script(call);
}

bool TScriptedDialogs::AnswerFile(std::deque<TFileAnswer>& queue, TDialogKind kind, QWidget* parent,
                                  const QString& filter, QString& fileName) {
    TDialogCall call;
    call.Kind = kind;
    call.Filter = filter;
    // Recorded before the answer overwrites fileName, which is both input and output.
    call.FileName = fileName;
    call.Parent = parent;
    FCalls.push_back(call);
    const char* name = kind == TDialogKind::OpenFileName ? "open" : "save";
    if (queue.empty()) {
        Fail(QStringLiteral("%1 dialog without a scripted answer").arg(QLatin1String(name)));
        return false;
    }
    const TFileAnswer answer = queue.front();
    queue.pop_front();
    // On cancel, as on a missing answer, fileName keeps the caller's initial value.
    if (!answer) return false;
    fileName = *answer;
    return true;
}

bool TScriptedDialogs::OpenFileName(QWidget* parent, const QString& filter, QString& fileName) {
    return AnswerFile(FOpenFiles, TDialogKind::OpenFileName, parent, filter, fileName);
}

bool TScriptedDialogs::SaveFileName(QWidget* parent, const QString& filter, QString& fileName) {
    return AnswerFile(FSaveFiles, TDialogKind::SaveFileName, parent, filter, fileName);
}

bool TScriptedDialogs::ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) {
    TDialogCall call;
    call.Kind = TDialogKind::ChooseFont;
    call.Font = initial;
    call.Parent = parent;
    FCalls.push_back(call);
    if (FFonts.empty()) {
        Fail(QStringLiteral("font dialog without a scripted answer"));
        return false;
    }
    const std::optional<QFont> answer = FFonts.front();
    FFonts.pop_front();
    if (!answer) return false;
    chosen = *answer;
    return true;
}

int TScriptedDialogs::ShowModal(QDialog& dialog) {
    TDialogCall call;
    call.Kind = TDialogKind::ShowModal;
    call.Caption = dialog.windowTitle();
    call.FormName = dialog.objectName();
    FCalls.push_back(call);
    if (FModals.empty()) {
        Fail(QStringLiteral("form %1 shown without a scripted answer").arg(dialog.objectName()));
        return QDialog::Rejected;
    }
    TModalScript script = std::move(FModals.front());
    FModals.pop_front();
    // QPointer turns null if the script causes this window to be deleted, which the check before
    // reactivation relies on.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    // show() does not reset the result as exec() does; without this, a reused form that its script
    // merely hides would return the result of its previous run.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // Active, as a modal dialog would be, so that its shortcuts and focus work for the script.
    dialog.activateWindow();
    QCoreApplication::processEvents();
    script(dialog);
    // Read once, before hide() makes the form invisible, because the return value depends on it
    // too.
    const bool leftOpen = dialog.isVisible();
    if (leftOpen) {
        Fail(QStringLiteral("form %1 still open after its script").arg(dialog.objectName()));
        dialog.hide();
    }
    // The window that was active before gets the activation back, as after a modal dialog.
    if (previous && previous != &dialog && previous->isVisible()) {
        previous->activateWindow();
        QCoreApplication::processEvents();
    }
    // A form left open gives Rejected even if its script had already set another result.
    return leftOpen ? int(QDialog::Rejected) : dialog.result();
}

void TScriptedDialogs::ShowError(const QString& text, const QString& caption) {
    TDialogCall call;
    call.Kind = TDialogKind::ShowError;
    call.Text = text;
    call.Caption = caption;
    call.Buttons = TMsgButtons::Ok;
    call.Icon = TMsgIcon::Error;
    call.DefaultButton = TMsgResult::Ok;
    // No queue is consulted, so an error box never adds to Failures(); a test that cares must look
    // in Calls() or CallsOf().
    FCalls.push_back(call);
}

std::vector<TDialogCall> TScriptedDialogs::CallsOf(TDialogKind kind) const {
    std::vector<TDialogCall> calls;
    for (const TDialogCall& call : FCalls) {
        if (call.Kind == kind) calls.push_back(call);
    }
    return calls;
}

int TScriptedDialogs::PendingAnswers() const {
    return static_cast<int>(FMessages.size() + FOpenFiles.size() + FSaveFiles.size() +
                            FFonts.size() + FModals.size());
}

QString TScriptedDialogs::Problems() const {
    // Works on a copy, so the note on unused answers does not enter FFailures and repeated calls
    // give the same text. With one failure and two answers left, the result is the failure, "; ",
    // then "2 scripted answer(s) not used".
    QStringList problems = FFailures;
    if (PendingAnswers() > 0) {
        problems << QStringLiteral("%1 scripted answer(s) not used").arg(PendingAnswers());
    }
    return problems.join(QStringLiteral("; "));
}

void TScriptedDialogs::Reset() {
    FCalls.clear();
    FFailures.clear();
    FMessages.clear();
    FOpenFiles.clear();
    FSaveFiles.clear();
    FFonts.clear();
    FModals.clear();
}
