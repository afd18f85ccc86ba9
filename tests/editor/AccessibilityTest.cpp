// The window and its dialogs as a screen reader sees them: every control that takes the keyboard
// focus has an accessible name, walked through the QAccessible interfaces (as the accessibility
// bus exposes them), and the work areas say what they show.

#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>

#include "EditorFixture.h"
#include "WindowDriver.h"
#include "forms/AboutForm.h"
#include "forms/FindReplaceForm.h"
#include "forms/OptionsForm.h"

namespace {

// The focusable, visible controls below iface that have no accessible name, by object name.
void Unnamed(QAccessibleInterface* iface, QStringList& missing, int depth = 0) {
    // A child interface may be null, and the depth limit ends the walk should the tree be very
    // deep or lead back into itself.
    if (!iface || depth > 40) return;
    const QAccessible::State state = iface->state();
    // Hidden controls are passed over, so a widget must be shown before it is walked. A name made
    // of blanks counts as missing.
    if (state.focusable && !state.invisible && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = iface->object();
        // Some interfaces, such as those of table cells, have no QObject behind them and are
        // listed as "?".
        missing << (object ? object->objectName() + " (" + object->metaObject()->className() + ")"
                           : QStringLiteral("?"));
    }
    // Children are visited even below a parent that is named, hidden or not focusable itself.
    for (int i = 0; i < iface->childCount(); ++i)
        Unnamed(iface->child(i), missing, depth + 1);
}

QStringList UnnamedIn(QWidget& widget) {
    QStringList missing;
    Unnamed(QAccessible::queryAccessibleInterface(&widget), missing);
    return missing;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyFocusableControlOfTheWindowHasAName() {
        TEditorFixture f;
        const std::string path = f.Write("a.ini", "[Server]\nhost=alpha\n[Client]\nk=v\n");
        TfrmDazIrever& w = f.Start({path});
        const TWindowDriver ui(w);
        // Joining the names makes a failure print the controls that lack one, not just their
        // number.
        QCOMPARE(UnnamedIn(w).join(", "), QString());
        QCOMPARE(ui.Sections().accessibleName(), QString("Sections"));
        QCOMPARE(ui.Grid().accessibleName(), QString("Entries of [Server]"));
        QCOMPARE(w.findChild<QToolBar*>("tlb1")->accessibleName(), QString("Toolbar"));
        // The grid's name has to follow the selected section, so a name set once at start-up would
        // fail here.
        ui.ClickSection(1);
        QCOMPARE(ui.Grid().accessibleName(), QString("Entries of [Client]"));
        ui.Click(ui.Button("btnSwitchEditor"));
        QCOMPARE(ui.Memo().accessibleName(), QString("Text of [Client]"));
        // Walked a second time because the switch to the text view shows controls that were
        // hidden, and so skipped, the first time.
        QCOMPARE(UnnamedIn(w).join(", "), QString());
    }

    void everyFocusableControlOfTheDialogsHasAName() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        QStringList missing;
        QString sizeLabel;
        QString fontShown;
        // The handler works while the dialog is open, and reject() closes it again. It only
        // collects results: a QCOMPARE in here would return from the lambda alone and let the test
        // go on.
        f.Dialogs.AnswerModal([&](QDialog& dialog) {
            missing << UnnamedIn(dialog);
            if (auto* label = dialog.findChild<QLabel*>("lblFontSize")) {
                // The buddy ties the label to its field, which is where Qt takes the field's
                // accessible name from when none is set.
                sizeLabel = label->buddy() ? label->buddy()->objectName() : QString();
            }
            fontShown = dialog.findChild<QLineEdit*>("edtFontName")->placeholderText();
            dialog.reject();
        });
        TWindowDriver(w).Click(TWindowDriver(w).Button("btnOption"));
        QCOMPARE(missing.join(", "), QString());
        QCOMPARE(sizeLabel, QString("seFontSize"));
        // The placeholder has to name the font the text view really uses.
        QCOMPARE(fontShown, w.findChild<QPlainTextEdit*>("mmo1")->font().family());

        TfrmFindReplace find(f.Dialogs);
        // Shown without exec(), so the test goes on at once; unshown, its controls would count as
        // invisible and the walk would find nothing to report.
        find.show();
        QCOMPARE(UnnamedIn(find).join(", "), QString());
        TfrmAbout about(f.Shell);
        about.show();
        QCOMPARE(UnnamedIn(about).join(", "), QString());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
