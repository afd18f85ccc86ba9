#pragma once
// TScriptedDialogs: the dialogs for tests. Every call is recorded; each call kind takes its
// answer from its own queue of scripted answers, in order. A call that finds no answer is a
// failure: it is recorded in Failures(), written to the log as a critical message, and answered
// as "cancelled" (TMsgResult::None, false, QDialog::Rejected), so the test fails where it looks
// instead of hanging on a real dialog.

#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/qt/Dialogs.h"

enum class TDialogKind { MessageBox, OpenFileName, SaveFileName, ChooseFont, ShowModal, ShowError };

// One recorded call. Fields that do not belong to the call's kind stay at their defaults.
struct TDialogCall {
    TDialogKind Kind = TDialogKind::MessageBox;
    QString Text;     // message and error boxes
    QString Caption;  // message and error boxes; a form's window title
    TMsgButtons Buttons = TMsgButtons::Ok;
    TMsgIcon Icon = TMsgIcon::None;
    TMsgResult DefaultButton = TMsgResult::None;
    QString Filter;                   // file dialogs, as given
    QString FileName;                 // file dialogs: the initial name
    QFont Font;                       // font dialog: the initial font
    QString FormName;                 // forms: the dialog's objectName
    const QWidget* Parent = nullptr;  // file and font dialogs
};

class TScriptedDialogs final : public IDialogs {
public:
    // Decides a message box's answer from the call.
    using TMessageScript = std::function<TMsgResult(const TDialogCall&)>;
    // Acts inside a shown form (clicks, types) and closes it; the form's result is the answer.
    using TModalScript = std::function<void(QDialog&)>;

    // Queues the answer of the next message box.
    void AnswerMessage(TMsgResult answer);
    void AnswerMessage(TMessageScript script);
    // Queues the next open dialog's answer: confirmed with fileName, or cancelled.
    void AnswerOpenFile(const QString& fileName);
    void CancelOpenFile();
    // Queues the next save dialog's answer.
    void AnswerSaveFile(const QString& fileName);
    void CancelSaveFile();
    // Queues the next font dialog's answer.
    void AnswerFont(const QFont& font);
    void CancelFont();
    // Queues the next form's handling: the form is shown, then closed with done(result) (through
    // the form's own close checks). A form that refuses to close is a failure.
    void AnswerModal(int result);
    // Queues a script: the form is shown and activated (not modal: the test drives it from the
    // script, and pending events are processed once before it starts), the script runs,
    // and ShowModal returns the result the form closed with; the window active before gets the
    // activation back. A form still open after its script is a failure: it is hidden and
    // Rejected is returned.
    void AnswerModal(TModalScript script);

    TMsgResult MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                          TMsgIcon icon, TMsgResult defaultButton) override;
    bool OpenFileName(QWidget* parent, const QString& filter, QString& fileName) override;
    bool SaveFileName(QWidget* parent, const QString& filter, QString& fileName) override;
    bool ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) override;
    int ShowModal(QDialog& dialog) override;
    // Needs no answer: it is recorded only.
    void ShowError(const QString& text, const QString& caption) override;

    // Every call so far, in order.
    const std::vector<TDialogCall>& Calls() const { return FCalls; }
    // The calls of one kind, in order.
    std::vector<TDialogCall> CallsOf(TDialogKind kind) const;
    // Calls without an answer and forms left open, one line each.
    const QStringList& Failures() const { return FFailures; }
    // Answers queued but not used yet, of every kind.
    int PendingAnswers() const;
    // Empty when every call found its answer and every answer was used; else what went wrong
    // (for QVERIFY2).
    QString Problems() const;
    // Forgets calls, failures and unused answers.
    void Reset();

private:
    using TFileAnswer = std::optional<QString>;
    void Fail(const QString& what);
    bool AnswerFile(std::deque<TFileAnswer>& queue, TDialogKind kind, QWidget* parent,
                    const QString& filter, QString& fileName);

    std::vector<TDialogCall> FCalls;
    QStringList FFailures;
    std::deque<TMessageScript> FMessages;
    std::deque<TFileAnswer> FOpenFiles;
    std::deque<TFileAnswer> FSaveFiles;
    std::deque<std::optional<QFont>> FFonts;
    std::deque<TModalScript> FModals;
};
