// The Find/Replace dialog: layout, loading and reading TSearchFlags, the radio-button rules,
// the focus at every showing, and the refusal to close while nothing is searched.

#include <QtTest>
#include <QtWidgets>

#include <string>

#include "forms/FindReplaceForm.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormStyle.h"
#include "search/SearchFlags.h"
#include "support/ScriptedDialogs.h"

namespace {

// Compared whole with the text of the message box, so a change to the dialog's wording has to be
// made here too.
const char* const kRefusal = "At least choose Section or Key or Value to Search";

// Finds a child by type and name. A missing child ends the run through qFatal(), so the result is
// never null and callers use it unchecked. A child of that name but another type also counts as
// missing.
template <class T>
T* Child(QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QLatin1String(name));
    if (child == nullptr) qFatal("no child %s", name);
    return child;
}

// The dialog as the main window sets it up for a command.
void Load(TfrmFindReplace& form, const TSearchFlags& flags, bool replace) {
    // The order matters: SetSearchFlags() sets rbReplace from flags.ReplaceMode, and SetMode()
    // then has the last word. Flags with ReplaceMode true and replace false therefore end in Find
    // mode, as findAfterReplaceKeepsReplacementText() checks.
    form.SetSearchFlags(flags, TTextMode::Utf8);
    form.SetMode(replace);
}

// Uses isHidden(), which tells whether the control itself was hidden, so it also works before the
// dialog is shown and after it has closed. isVisible() would be false for every child then. The
// label and its edit must agree, or the run ends.
bool ReplaceShown(TfrmFindReplace& form) {
    const bool edit = !Child<QLineEdit>(form, "edtReplace")->isHidden();
    const bool label = !Child<QLabel>(form, "lblReplace")->isHidden();
    if (edit != label) qFatal("Replace label and edit disagree");
    return edit;
}

}  // namespace

class FindReplaceFormTest : public QObject {
    Q_OBJECT

private slots:
    // Geometry is relative to the parent and includes the size, unlike a mere position. The edits
    // have an empty caption because they are neither buttons nor labels, so layout() compares no
    // text for them.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("rbFind") << "rbFind" << QRect(80, 8, 57, 17) << "Find";
        QTest::newRow("rbReplace") << "rbReplace" << QRect(152, 8, 81, 17) << "Replace";
        QTest::newRow("lblFind") << "lblFind" << QRect(32, 40, 22, 14) << "Find";
        QTest::newRow("edtFind") << "edtFind" << QRect(64, 32, 225, 22) << "";
        QTest::newRow("lblReplace") << "lblReplace" << QRect(16, 64, 42, 14) << "Replace";
        QTest::newRow("edtReplace") << "edtReplace" << QRect(64, 64, 225, 22) << "";
        QTest::newRow("chkSection") << "chkSection" << QRect(64, 96, 97, 17) << "Section";
        QTest::newRow("chkCaseSensitive")
            << "chkCaseSensitive" << QRect(184, 96, 97, 17) << "Case Sensitive";
        QTest::newRow("chkKey") << "chkKey" << QRect(64, 120, 97, 17) << "Key";
        QTest::newRow("chkWholeWord") << "chkWholeWord" << QRect(184, 120, 97, 17) << "Whole Word";
        QTest::newRow("chkValue") << "chkValue" << QRect(64, 144, 97, 17) << "Value";
        QTest::newRow("chkReplaceAll")
            << "chkReplaceAll" << QRect(184, 144, 97, 17) << "Replace All";
        // Right of the designed controls, in the room the dialog grew by.
        QTest::newRow("chkRegex") << "chkRegex" << QRect(304, 96, 121, 17) << "Regular expression";
        QTest::newRow("btnOk") << "btnOk" << QRect(80, 176, 75, 21) << "Ok";
        QTest::newRow("btnCancel") << "btnCancel" << QRect(168, 176, 75, 21) << "Cancel";
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        auto* widget = form.findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->geometry(), geometry);
        // Keeps the dialog large enough for its controls. The one reaching furthest right is
        // chkRegex, which starts at 304 and is 121 wide, so the dialog must be at least 425 wide.
        QVERIFY(form.rect().contains(widget->geometry()));
        // QAbstractButton is the common base of the radio buttons, check boxes and push buttons,
        // so one cast covers all three.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(button->text(), caption);
        if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), caption);
        // The box added to the design shows its whole caption.
        if (name == "chkRegex") QVERIFY(widget->sizeHint().width() <= geometry.width());
    }

    // When first created: empty edits, nothing checked, no mode, Ok the default button.
    void freshDialog() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        QCOMPARE(form.objectName(), QStringLiteral("frmFindReplace"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Find Replace"));
        // With equal limits the dialog has a fixed size, which the absolute geometries in
        // layout_data() suit.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.font(), DesignFont(QStringLiteral("Tahoma"), 12));
        for (auto* check : form.findChildren<QCheckBox*>())
            QVERIFY(!check->isChecked());
        // A new dialog has neither mode chosen; it is SetMode() that selects one, which is why
        // Load() calls it before a showing.
        for (auto* radio : form.findChildren<QRadioButton*>())
            QVERIFY(!radio->isChecked());
        for (auto* edit : form.findChildren<QLineEdit*>())
            QVERIFY(edit->text().isEmpty());
        QVERIFY(Child<QPushButton>(form, "btnOk")->isDefault());
        QVERIFY(!Child<QPushButton>(form, "btnCancel")->isDefault());
        // Reading a dialog that was never loaded must work too and report nothing to search. The
        // text mode is passed because the reading also converts the two texts.
        const TSearchFlags flags = form.GetSearchFlags(TTextMode::Utf8);
        QVERIFY(!flags.InSection && !flags.InKey && !flags.InValue && !flags.ReplaceMode);
    }

    void tabOrder() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        const QStringList expected = {"rbFind",     "rbReplace",        "edtFind",  "edtReplace",
                                      "chkSection", "chkCaseSensitive", "chkKey",   "chkWholeWord",
                                      "chkValue",   "chkReplaceAll",    "chkRegex", "btnOk",
                                      "btnCancel"};
        QStringList chain;
        QWidget* widget = Child<QWidget>(form, "rbFind");
        // The focus chain is a ring that also holds widgets Tab does not stop at, such as labels,
        // so those are filtered out by focus policy. The body has to run before the test, since
        // the walk starts at the very widget that ends it. The limit of 40 names stops the walk if
        // the ring does not lead back to rbFind.
        do {
            if (widget->focusPolicy() & Qt::TabFocus) chain << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != Child<QWidget>(form, "rbFind") && chain.size() < 40);
        QCOMPARE(chain, expected);
    }

    // The first Find: the default options in Find mode, focus in the Find edit.
    void firstFind() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        Load(form, InitSearchFlags(), false);
        QWidget* focused = nullptr;
        // The focus is read while the dialog is open, as it is the state at showing that counts.
        // Asking the dialog for its focusWidget() gives the child that holds its focus even when
        // the desktop has not made the window active.
        dialogs.AnswerModal([&](QDialog& shown) {
            focused = shown.focusWidget();
            // Rejecting succeeds here because the default options have Section, Key and Value
            // checked; with none of them checked the dialog would refuse to close.
            shown.reject();
        });
        QCOMPARE(dialogs.ShowModal(form), int(QDialog::Rejected));
        QCOMPARE(focused, Child<QWidget>(form, "edtFind"));
        QVERIFY(Child<QRadioButton>(form, "rbFind")->isChecked());
        QVERIFY(!Child<QRadioButton>(form, "rbReplace")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkSection")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkKey")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkValue")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkCaseSensitive")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkWholeWord")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkReplaceAll")->isChecked());
        QVERIFY(!ReplaceShown(form));
        // The dialog is closed by now, so this asks whether the box itself was hidden, not whether
        // it is on the screen.
        QVERIFY(!Child<QCheckBox>(form, "chkReplaceAll")->isHidden());
        QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
    }

    void replaceCommandShowsReplaceControls() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        // The default options have ReplaceMode off, so it is SetMode(true) that selects rbReplace
        // here.
        Load(form, InitSearchFlags(), true);
        QVERIFY(Child<QRadioButton>(form, "rbReplace")->isChecked());
        QVERIFY(!Child<QRadioButton>(form, "rbFind")->isChecked());
        QVERIFY(ReplaceShown(form));
        dialogs.AnswerModal(QDialog::Accepted);
        QCOMPARE(dialogs.ShowModal(form), int(QDialog::Accepted));
        // ReplaceMode is read back from the radio button, not kept from the loaded flags: it went
        // in false and comes out true.
        QVERIFY(form.GetSearchFlags(TTextMode::Utf8).ReplaceMode);
    }

    // Replace, Ok, then Find: Find mode wins, the replacement stays in its hidden edit.
    void findAfterReplaceKeepsReplacementText() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        TSearchFlags flags = InitSearchFlags();
        flags.ReplaceText = "new";
        flags.ReplaceMode = true;
        // The flags still say ReplaceMode, as they do after a Replace, while the command is now
        // Find. The mode given by the command has to win.
        Load(form, flags, false);
        QVERIFY(Child<QRadioButton>(form, "rbFind")->isChecked());
        QVERIFY(!Child<QRadioButton>(form, "rbReplace")->isChecked());
        QVERIFY(!ReplaceShown(form));
        QCOMPARE(Child<QLineEdit>(form, "edtReplace")->text(), QStringLiteral("new"));
        // Hiding the edit does not empty it, and GetSearchFlags() reads it in Find mode as well,
        // so a later Replace gets its text back.
        QCOMPARE(form.GetSearchFlags(TTextMode::Utf8).ReplaceText, std::string("new"));
        QVERIFY(!form.GetSearchFlags(TTextMode::Utf8).ReplaceMode);
    }

    // The user switches modes in the open dialog; "Replace All" stays visible throughout.
    void userSwitchesModes() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        Load(form, InitSearchFlags(), false);
        dialogs.AnswerModal([&](QDialog& shown) {
            auto* replaceAll = Child<QCheckBox>(form, "chkReplaceAll");
            // A real click is used so that the button's own handler runs, as it does for the user,
            // in place of a call to SetMode().
            QTest::mouseClick(Child<QRadioButton>(form, "rbReplace"), Qt::LeftButton);
            QVERIFY(ReplaceShown(form));
            QVERIFY(!Child<QRadioButton>(form, "rbFind")->isChecked());
            // The dialog is open at this point, so isVisible() can be used and proves that the box
            // is really on the screen.
            QVERIFY(replaceAll->isVisible());
            QTest::mouseClick(Child<QRadioButton>(form, "rbFind"), Qt::LeftButton);
            QVERIFY(!ReplaceShown(form));
            QVERIFY(!Child<QRadioButton>(form, "rbReplace")->isChecked());
            QVERIFY(replaceAll->isVisible());
            shown.reject();
        });
        dialogs.ShowModal(form);
        QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
    }

    // Selecting the selected button runs no handler: the Replace controls stay as they are.
    void selectingTheSelectedButtonRunsNothing() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        // Shown without a modal loop, so the test can go on clicking and calling the form
        // directly.
        form.show();
        form.SetMode(true);
        // Puts the controls out of step with rbReplace on purpose. A handler run by the next
        // SetMode(true) would show them again, so finding them still hidden proves that none ran.
        form.ShowReplaceControls(false);
        form.SetMode(true);
        QVERIFY(!ReplaceShown(form));
        // The same check for the mouse: clicking a radio button that is already checked leaves it
        // checked, so its state does not change and the controls stay hidden.
        QTest::mouseClick(Child<QRadioButton>(form, "rbReplace"), Qt::LeftButton);
        QVERIFY(Child<QRadioButton>(form, "rbReplace")->isChecked());
        QVERIFY(!ReplaceShown(form));
        // Loading options with ReplaceMode off clears rbReplace without selecting rbFind, and
        // runs no handler either.
        form.ShowReplaceControls(true);
        form.SetSearchFlags(InitSearchFlags(), TTextMode::Utf8);
        QVERIFY(!Child<QRadioButton>(form, "rbReplace")->isChecked());
        QVERIFY(!Child<QRadioButton>(form, "rbFind")->isChecked());
        QVERIFY(ReplaceShown(form));
        // Here rbFind really goes from unchecked to checked, so its handler runs and hides the
        // controls that were shown just before.
        form.SetMode(false);
        QVERIFY(Child<QRadioButton>(form, "rbFind")->isChecked());
        QVERIFY(!ReplaceShown(form));
    }

    // Every field pairs with its own control, both ways.
    void flagsPairWithTheirControls_data() {
        // The number is an index into the two arrays in flagsPairWithTheirControls(). The rows and
        // both arrays must keep the same order, or a flag is checked against another flag's
        // control.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("control");
        QTest::newRow("CaseSensitive") << 0 << "chkCaseSensitive";
        QTest::newRow("WholeWord") << 1 << "chkWholeWord";
        QTest::newRow("InSection") << 2 << "chkSection";
        QTest::newRow("InKey") << 3 << "chkKey";
        QTest::newRow("InValue") << 4 << "chkValue";
        QTest::newRow("ReplaceMode") << 5 << "rbReplace";
        QTest::newRow("ReplaceAll") << 6 << "chkReplaceAll";
        QTest::newRow("Regex") << 7 << "chkRegex";
    }

    void flagsPairWithTheirControls() {
        QFETCH(int, field);
        QFETCH(QString, control);
        TSearchFlags flags;
        // Pointers to the members let a row switch on one flag by its number: row InKey has field
        // 3, which sets flags.InKey. The others must start out false, as the comparisons below
        // expect just one to be set.
        bool* const fields[] = {&flags.CaseSensitive, &flags.WholeWord, &flags.InSection,
                                &flags.InKey,         &flags.InValue,   &flags.ReplaceMode,
                                &flags.ReplaceAll,    &flags.Regex};
        *fields[field] = true;
        flags.FindText = "host";
        flags.ReplaceText = "server";
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        // Calls SetSearchFlags() directly and not Load(), because SetMode() would select a radio
        // button of its own and spoil the comparison of the checked controls.
        form.SetSearchFlags(flags, TTextMode::Utf8);
        for (auto* button : form.findChildren<QAbstractButton*>()) {
            // Leaves out the Ok and Cancel buttons, which cannot be checked. Of the rest, the
            // row's control alone may be checked, so a flag that also reached a second control
            // fails here.
            if (!button->isCheckable()) continue;
            QCOMPARE(button->isChecked(), button->objectName() == control);
        }
        const TSearchFlags back = form.GetSearchFlags(TTextMode::Utf8);
        QCOMPARE(back.FindText, std::string("host"));
        QCOMPARE(back.ReplaceText, std::string("server"));
        const bool backFields[] = {back.CaseSensitive, back.WholeWord, back.InSection,
                                   back.InKey,         back.InValue,   back.ReplaceMode,
                                   back.ReplaceAll,    back.Regex};
        // Goes through all eight flags, so a flag that leaks into another on the way back is
        // caught. For field 3, backFields[3] must be true and the other seven false.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(backFields[i], i == field);
    }

    // Texts go through the document's text mode both ways.
    void textsFollowTheDocumentMode() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        TSearchFlags flags = InitSearchFlags();
        // One byte stands for one character in this mode: E9 is the letter e with an acute accent
        // and 80 is the euro sign. Neither text is valid UTF-8, so treating them as UTF-8 would
        // lose them.
        flags.FindText = "caf\xE9";
        flags.ReplaceText = "\x80uro";
        form.SetSearchFlags(flags, TTextMode::SingleByte);
        QCOMPARE(Child<QLineEdit>(form, "edtFind")->text(), QStringLiteral(u"caf\u00E9"));
        QCOMPARE(Child<QLineEdit>(form, "edtReplace")->text(), QStringLiteral(u"\u20ACuro"));
        TSearchFlags back = form.GetSearchFlags(TTextMode::SingleByte);
        QCOMPARE(back.FindText, flags.FindText);
        QCOMPARE(back.ReplaceText, flags.ReplaceText);
        // The same edit read in UTF-8 mode gives two bytes for each accented letter, so these
        // three characters come back as 2 + 1 + 2 = 5 bytes.
        Child<QLineEdit>(form, "edtFind")->setText(QStringLiteral(u"\u00E9t\u00E9"));
        QCOMPARE(form.GetSearchFlags(TTextMode::Utf8).FindText, std::string("\xC3\xA9t\xC3\xA9"));
        // A long text is not cut.
        const std::string longText(100000, 'x');
        flags.FindText = longText;
        // A QLineEdit holds 32767 characters unless told otherwise, so a text of 100000 comes back
        // whole only if the dialog has raised that limit.
        form.SetSearchFlags(flags, TTextMode::Utf8);
        QCOMPARE(form.GetSearchFlags(TTextMode::Utf8).FindText, longText);
    }

    // The focus goes to the Find edit at every showing, with its text selected for typing over.
    void focusInFindEditAtEveryShowing() {
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        TSearchFlags flags = InitSearchFlags();
        flags.FindText = "alpha";
        for (int showing = 0; showing < 2; ++showing) {
            // The first round shows the dialog in Find mode and the second in Replace mode, so the
            // rule is checked for both.
            Load(form, flags, showing == 1);
            QWidget* focused = nullptr;
            QString selected;
            dialogs.AnswerModal([&](QDialog& shown) {
                focused = shown.focusWidget();
                selected = Child<QLineEdit>(form, "edtFind")->selectedText();
                // Moves the focus away before closing. Without this the second showing could pass
                // merely because the edit still had the focus from the first.
                Child<QCheckBox>(form, "chkKey")->setFocus();
                shown.reject();
            });
            dialogs.ShowModal(form);
            QCOMPARE(focused, Child<QWidget>(form, "edtFind"));
            QCOMPARE(selected, QStringLiteral("alpha"));
        }
        QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
    }

    // With Section, Key and Value all unchecked, every way of closing is refused with the
    // message, and the dialog stays as the user left it.
    void closingRefusedWithoutWhereToSearch_data() {
        QTest::addColumn<int>("way");
        // The numbers choose the case in the attempt lambda of the test below; 4 is handled by its
        // default branch.
        QTest::newRow("Ok") << 0;
        QTest::newRow("Cancel") << 1;
        QTest::newRow("close button") << 3;
        QTest::newRow("Enter") << 4;
    }

    void closingRefusedWithoutWhereToSearch() {
        QFETCH(int, way);
        TScriptedDialogs dialogs;
        TfrmFindReplace form(dialogs);
        TSearchFlags flags = InitSearchFlags();
        flags.InSection = flags.InKey = flags.InValue = false;
        Load(form, flags, false);
        // One way of closing, tried twice on the same showing: first with nowhere to search, when
        // it must be refused, then with Value checked, when it must succeed.
        const auto attempt = [way](TfrmFindReplace& shown) {
            switch (way) {
                case 0:
                    QTest::mouseClick(Child<QPushButton>(shown, "btnOk"), Qt::LeftButton);
                    break;
                case 1:
                    QTest::mouseClick(Child<QPushButton>(shown, "btnCancel"), Qt::LeftButton);
                    break;
                case 2:
                    QTest::keyClick(Child<QLineEdit>(shown, "edtFind"), Qt::Key_Escape);
                    break;
                case 3:
                    // Takes the path of the window's close button, which goes through the close
                    // event and not through a click on one of the dialog's buttons.
                    shown.close();
                    break;
                default:
                    QTest::keyClick(Child<QLineEdit>(shown, "edtFind"), Qt::Key_Return);
                    break;
            }
        };
        // One answer is prepared for one message. The first attempt uses it up, and the second
        // must not ask again.
        dialogs.AnswerMessage(TMsgResult::Ok);
        bool stayedOpen = false;
        QString typed;
        dialogs.AnswerModal([&](QDialog&) {
            // Typing and checking a box before the attempt gives the dialog something to lose, so
            // a refusal that reset its controls would be noticed.
            QTest::keyClicks(Child<QLineEdit>(form, "edtFind"), "typed");
            Child<QCheckBox>(form, "chkWholeWord")->setChecked(true);
            attempt(form);
            // Both values are taken while the dialog is still open and compared after ShowModal()
            // has returned, when form.isVisible() would be false in any case.
            stayedOpen = form.isVisible();
            typed = Child<QLineEdit>(form, "edtFind")->text();
            // Lifts the reason for the refusal. The second attempt then closes the dialog, which
            // is what lets ShowModal() return.
            Child<QCheckBox>(form, "chkValue")->setChecked(true);
            attempt(form);
        });
        const int result = dialogs.ShowModal(form);
        QVERIFY(stayedOpen);
        QCOMPARE(typed, QStringLiteral("typed"));
        QVERIFY(Child<QCheckBox>(form, "chkWholeWord")->isChecked());
        const auto messages = dialogs.CallsOf(TDialogKind::MessageBox);
        // Two attempts were made but one message is expected, which proves that the successful one
        // asked nothing.
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].Text, QLatin1String(kRefusal));
        QCOMPARE(messages[0].Caption, CurrentApplicationTitle());
        QCOMPARE(messages[0].Buttons, TMsgButtons::Ok);
        QCOMPARE(messages[0].Icon, TMsgIcon::None);
        // The way of closing decides the result even after a refusal: Ok and Enter (0 and 4)
        // accept, while Cancel and the close button (1 and 3) reject.
        QCOMPARE(result, (way == 0 || way == 4) ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
    }

    // No button answers Esc: the dialog stays open, asks nothing, and keeps what was typed,
    // whether or not a place to search is checked.
    void escapeLeavesTheDialogOpen() {
        for (const bool anyBox : {true, false}) {
            TScriptedDialogs dialogs;
            TfrmFindReplace form(dialogs);
            TSearchFlags flags = InitSearchFlags();
            // Sets all three places to the same value, so one round could be closed at any time
            // and the other would be refused with a message.
            flags.InSection = flags.InKey = flags.InValue = anyBox;
            Load(form, flags, false);
            bool stayedOpen = false;
            QString typed;
            dialogs.AnswerModal([&](QDialog&) {
                QTest::keyClicks(Child<QLineEdit>(form, "edtFind"), "typed");
                QTest::keyClick(Child<QLineEdit>(form, "edtFind"), Qt::Key_Escape);
                // Esc is tried from a second kind of control as well, because each control sees
                // the key before the dialog does and may treat it differently.
                QTest::keyClick(Child<QCheckBox>(form, "chkKey"), Qt::Key_Escape);
                stayedOpen = form.isVisible();
                typed = Child<QLineEdit>(form, "edtFind")->text();
                // Needed in the round that starts with no box checked, as Ok would otherwise be
                // refused. In the other round Value is checked already and nothing changes.
                Child<QCheckBox>(form, "chkValue")->setChecked(true);
                QTest::mouseClick(Child<QPushButton>(form, "btnOk"), Qt::LeftButton);
            });
            // Accepted shows that the click on Ok ended the dialog. Had either Esc closed it, the
            // result would have been Rejected.
            QCOMPARE(dialogs.ShowModal(form), int(QDialog::Accepted));
            QVERIFY(stayedOpen);
            QCOMPARE(typed, QStringLiteral("typed"));
            // In the round with no box checked, a message here would mean that Esc had been taken
            // as an attempt to close.
            QVERIFY(dialogs.CallsOf(TDialogKind::MessageBox).empty());
            QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
        }
    }

    // Any one of the three boxes is enough to close.
    void oneWhereToSearchIsEnough() {
        for (const char* box : {"chkSection", "chkKey", "chkValue"}) {
            TScriptedDialogs dialogs;
            TfrmFindReplace form(dialogs);
            TSearchFlags flags = InitSearchFlags();
            // All three are cleared first, since the default options check them all; the box under
            // test is then the only one left to permit the closing.
            flags.InSection = flags.InKey = flags.InValue = false;
            Load(form, flags, false);
            Child<QCheckBox>(form, box)->setChecked(true);
            dialogs.AnswerModal([&](QDialog&) {
                QTest::mouseClick(Child<QPushButton>(form, "btnOk"), Qt::LeftButton);
            });
            QCOMPARE(dialogs.ShowModal(form), int(QDialog::Accepted));
            QVERIFY2(dialogs.Problems().isEmpty(), qPrintable(dialogs.Problems()));
        }
    }
};

// Needs a QApplication, which this macro creates before running the private slots; a slot whose
// name ends in _data feeds rows to the slot named without that ending.
QTEST_MAIN(FindReplaceFormTest)
#include "FindReplaceFormTest.moc"
