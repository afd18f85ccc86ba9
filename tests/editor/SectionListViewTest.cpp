// The section list driven with real keys and clicks: which events come, and in which order.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "editor/SectionListView.h"

// Drives a TSectionListView in a real window and checks the events it raises, their order and the
// captions left behind. Before each test init builds a new window holding A, B and C and connects
// handlers that append a line to FEvents; the tests then send keys and clicks and compare the
// joined log. Handlers note the selection at the moment they run, so the log also shows whether an
// item was selected before its event. A test that needs other behaviour from a handler disconnects
// the standard one first, since both would run otherwise.
class SectionListViewTest : public QObject {
    Q_OBJECT

    // A window with the list and a second control to move the focus to.
    QWidget* FWindow = nullptr;
    // A child of FWindow, as is FOther: both are deleted with the window and are not valid between
    // cleanup and the next init.
    TSectionListView* FList = nullptr;
    QLineEdit* FOther = nullptr;
    // Events in the order they came, one entry each. An empty Log() means that none was raised.
    QStringList FEvents;

    QString Log() const { return FEvents.join(" | "); }

    // In the viewport's coordinates, which is why clicks are sent to the viewport and not to the
    // list. The item has to be scrolled into view for the point to lie inside it.
    QPoint ItemCenter(int index) {
        return FList->visualRect(FList->model()->index(index, 0)).center();
    }
    void Click(int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(FList->viewport(), button, {}, ItemCenter(index));
    }
    // A point of the list below its last item.
    QPoint BelowItems() {
        // Needs at least one item to measure from, and room for 40 more pixels below it, which
        // three items in a window 300 high leave.
        const QRect last = FList->visualRect(FList->model()->index(FList->Count() - 1, 0));
        return QPoint(last.center().x(), last.bottom() + 40);
    }
    // A right click as the window system gives it: the press and release, then the context menu
    // event (QTest's mouse clicks do not make one).
    void RightClick(const QPoint& at) {
        QTest::mouseClick(FList->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    FList->viewport()->mapToGlobal(at));
        // Delivered directly, so the popup event has been raised when this returns.
        QApplication::sendEvent(FList->viewport(), &menuEvent);
    }
    // Characters have to be in Latin-1, as each is sent as one such byte. The focused widget is
    // asked for each time, so the keys go to the caption editor while one is open and to the list
    // otherwise.
    void Type(const QString& text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    QStringList Captions() const {
        QStringList result;
        for (int i = 0; i < FList->Count(); ++i)
            result << FList->Caption(i);
        return result;
    }

private slots:
    void init() {
        FWindow = new QWidget;
        auto* layout = new QHBoxLayout(FWindow);
        FList = new TSectionListView(FWindow);
        FList->SetColumn("Sections", 210);
        FOther = new QLineEdit(FWindow);
        layout->addWidget(FList);
        layout->addWidget(FOther);
        FWindow->resize(500, 300);
        FList->SetItems({"A", "B", "C"});
        // Filling the list is not part of any test, so the log starts empty from here.
        FEvents.clear();
        QObject::connect(FList, &TSectionListView::click,
                         [this] { FEvents << QString("click %1").arg(FList->ItemIndex()); });
        QObject::connect(FList, &TSectionListView::dblClick, [this] { FEvents << "dblclick"; });
        // Logs the index being edited and the selected one separately, to show that an item is
        // selected before its editing starts.
        QObject::connect(FList, &TSectionListView::editing, [this](int index) {
            FEvents << QString("editing %1 selected %2").arg(index).arg(FList->ItemIndex());
        });
        // The text comes by reference, so a handler can change what becomes the caption. This one
        // only reads it.
        QObject::connect(FList, &TSectionListView::edited, [this](int index, QString& text) {
            FEvents << QString("edited %1 %2").arg(index).arg(text);
        });
        QObject::connect(FList, &TSectionListView::editCancelled,
                         [this](int index) { FEvents << QString("cancelled %1").arg(index); });
        QObject::connect(FList, &TSectionListView::popup, [this] { FEvents << "popup"; });
        FWindow->show();
        // Key and Type follow the application's focus widget, which exists only in an active
        // window, so the tests cannot begin before this.
        QVERIFY(QTest::qWaitForWindowActive(FWindow));
        FList->setFocus();
        QTRY_VERIFY(FList->hasFocus());
    }

    void cleanup() {
        // Takes the list, the line edit and the layout with it.
        delete FWindow;
        FWindow = nullptr;
    }

    void itemsAndIndexErrors() {
        FList->AddItem("D");
        QCOMPARE(Captions(), QStringList({"A", "B", "C", "D"}));
        FList->SetCaption(1, "Bee");
        // The items after the deleted one move up, so Bee has index 0 afterwards and the highest
        // valid index is 2.
        FList->DeleteItem(0);
        QCOMPARE(Captions(), QStringList({"Bee", "C", "D"}));
        QCOMPARE(FList->model()->headerData(0, Qt::Horizontal).toString(), QString("Sections"));
        QCOMPARE(FList->columnWidth(0), 210);
        QVERIFY_THROWS_EXCEPTION(EStringListError, FList->Caption(3));
        QVERIFY_THROWS_EXCEPTION(EStringListError, FList->DeleteItem(-1));
        // One past the end is an error here, whereas -1 is accepted and means that nothing is
        // selected.
        QVERIFY_THROWS_EXCEPTION(EStringListError, FList->SetItemIndex(3));
        FList->ClearItems();
        QCOMPARE(FList->Count(), 0);
        QCOMPARE(FList->ItemIndex(), -1);
        // None of the changes made by the program may raise an event, not even those that threw.
        QVERIFY(FEvents.isEmpty());
    }

    void setItemIndexRaisesNoClick() {
        FList->SetItemIndex(2);
        QCOMPARE(FList->ItemIndex(), 2);
        FList->SetItemIndex(-1);
        QCOMPARE(FList->ItemIndex(), -1);
        QCOMPARE(Log(), QString());
    }

    void deletingTheSelectedItemLeavesNoneSelected() {
        FList->SetItemIndex(1);
        FList->DeleteItem(1);
        // C moves up to index 1, but the selection must not pass to it.
        QCOMPARE(FList->ItemIndex(), -1);
    }

    void clickSelectsAndRaisesClick() {
        Click(1);
        QCOMPARE(Log(), QString("click 1"));
        // Below the items: still a click, the selection stays.
        QTest::mouseClick(FList->viewport(), Qt::LeftButton, {}, BelowItems());
        // The second entry says 1 because the handler reads the selection, which a click on the
        // empty area does not clear.
        QCOMPARE(Log(), QString("click 1 | click 1"));
    }

    // From item 0, Down gives 1, End gives 2, Up gives 1 again and the letter jumps to A at 0. The
    // selection changes four times and the log stays empty: click stands for the mouse alone.
    void keyboardMovesRaiseNoClick() {
        FList->SetItemIndex(0);
        Key(Qt::Key_Down);
        Key(Qt::Key_End);
        QCOMPARE(FList->ItemIndex(), 2);
        Key(Qt::Key_Up);
        QCOMPARE(FList->ItemIndex(), 1);
        Type("a");  // type-ahead
        QCOMPARE(FList->ItemIndex(), 0);
        QCOMPARE(Log(), QString());
    }

    void doubleClickAnywhere_data() {
        QTest::addColumn<bool>("onItem");
        QTest::newRow("on an item") << true;
        QTest::newRow("below the last item") << false;
    }
    void doubleClickAnywhere() {
        QFETCH(bool, onItem);
        const QPoint at = onItem ? ItemCenter(2) : BelowItems();
        QTest::mouseClick(FList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(FList->viewport(), Qt::LeftButton, {}, at);
        // Nothing was selected before, so the click below the items logs -1. The double click
        // still raises its event there.
        QCOMPARE(Log(), QString(onItem ? "click 2 | dblclick" : "click -1 | dblclick"));
        QVERIFY(!FList->IsEditing());
    }

    void editConfirmedWithAChangedText() {
        FList->EditCaption(1);
        QVERIFY(FList->IsEditing());
        QCOMPARE(FList->CaptionEditor()->text(), QString("B"));
        // The result is Bee and not BBee, so the editor opens with its text selected and typing
        // replaces it.
        Type("Bee");
        Key(Qt::Key_Return);
        QCOMPARE(Log(), QString("editing 1 selected 1 | edited 1 Bee"));
        QCOMPARE(Captions(), QStringList({"A", "Bee", "C"}));
        QVERIFY(!FList->IsEditing());
        // Ending an edit by key gives the focus back to the list, so the next key works on the
        // items.
        QVERIFY(FList->hasFocus());
    }

    void typedTextSurvivesACaptionChangeDuringTheEdit() {
        FList->EditCaption(1);
        Type("Bee");
        // A changed item normally makes a Qt view load its open editor again, which would lose the
        // typing. Here the editor keeps Bee, and confirming it overwrites X.
        FList->SetCaption(1, "X");
        QCOMPARE(FList->CaptionEditor()->text(), QString("Bee"));
        Key(Qt::Key_Return);
        QCOMPARE(FList->Caption(1), QString("Bee"));
    }

    void editedTextIsInOut() {
        // Removes every handler of this signal, so that the one below alone decides the text.
        QObject::disconnect(FList, &TSectionListView::edited, nullptr, nullptr);
        QObject::connect(FList, &TSectionListView::edited,
                         [](int, QString& text) { text = "B"; });  // a blank rename undone
        FList->EditCaption(1);
        Type(" ");
        // The keypad's Enter confirms as Return does. The blank differs from B, so edited is
        // raised, and the caption becomes what the handler left in text.
        Key(Qt::Key_Enter);
        QCOMPARE(Captions(), QStringList({"A", "B", "C"}));
    }

    void editEndsWithoutEdited_data() {
        QTest::addColumn<int>("way");  // 0 Esc after typing, 1 Enter unchanged, 2 retyped same
        QTest::newRow("Esc") << 0;
        QTest::newRow("confirmed unchanged") << 1;
        QTest::newRow("retyped the same caption") << 2;
    }
    // An edit counts as confirmed only when the text differs from the caption. Return on an
    // untouched C, or on a C typed anew, therefore ends in the same cancelled event as Esc.
    void editEndsWithoutEdited() {
        QFETCH(int, way);
        FList->EditCaption(2);
        if (way == 0) Type("Zed");
        if (way == 2) Type("C");
        Key(way == 0 ? Qt::Key_Escape : Qt::Key_Return);
        QCOMPARE(Log(), QString("editing 2 selected 2 | cancelled 2"));
        QCOMPARE(Captions(), QStringList({"A", "B", "C"}));
        QVERIFY(!FList->IsEditing());
    }

    void focusLeavingTheEditorConfirms() {
        FList->EditCaption(0);
        Type("Alpha");
        QTest::mouseClick(FOther, Qt::LeftButton);
        QCOMPARE(Log(), QString("editing 0 selected 0 | edited 0 Alpha"));
        QCOMPARE(FList->Caption(0), QString("Alpha"));
        // The click decides where the focus goes: the list must not take it back when its editor
        // closes, as it does after Return.
        QVERIFY(FOther->hasFocus());
    }

    void addedItemWithoutNameIsDropped_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("confirmed empty") << false;
    }
    void addedItemWithoutNameIsDropped() {
        // The window's add: append an empty item, edit it, drop it when it got no name.
        QFETCH(bool, escape);
        QObject::disconnect(FList, &TSectionListView::editCancelled, nullptr, nullptr);
        QObject::connect(FList, &TSectionListView::editCancelled, [this](int index) {
            FEvents << QString("cancelled %1").arg(index);
            // The item is removed while the list is still raising the event, so the list must not
            // rely on that index afterwards.
            if (FList->Caption(index).isEmpty()) FList->DeleteItem(index);
        });
        // With three items there already, the new one has index 3.
        FList->AddItem(QString());
        FList->EditCaption(3);
        // The caption is empty and so is the editor, so Return counts as unchanged and takes the
        // same way through editCancelled as Esc.
        Key(escape ? Qt::Key_Escape : Qt::Key_Return);
        QCOMPARE(Log(), QString("editing 3 selected 3 | cancelled 3"));
        QCOMPARE(Captions(), QStringList({"A", "B", "C"}));
        QCOMPARE(FList->ItemIndex(), -1);
    }

    // Two blanks differ from the empty caption, so this edit goes through edited and not
    // editCancelled. The handler deletes the item before it returns, and the captions show that
    // the confirmed text was not written to another one.
    void itemRemovedByEditedHandler() {
        QObject::disconnect(FList, &TSectionListView::edited, nullptr, nullptr);
        QObject::connect(FList, &TSectionListView::edited,
                         [this](int index, QString&) { FList->DeleteItem(index); });
        FList->AddItem(QString());
        FList->EditCaption(3);
        Type("  ");
        Key(Qt::Key_Return);
        QCOMPARE(Captions(), QStringList({"A", "B", "C"}));
    }

    // Repeated clicks, a double click and F2 are usual ways to start an edit in a Qt view, and
    // none may do so here. Opening the editor is left to a call of EditCaption.
    void editStartsOnlyFromTheProgram() {
        FList->SetItemIndex(1);
        Click(1);
        Click(1);
        QTest::mouseDClick(FList->viewport(), Qt::LeftButton, {}, ItemCenter(1));
        Key(Qt::Key_F2);
        Type("x");
        Key(Qt::Key_Return);
        QVERIFY(!FList->IsEditing());
        QVERIFY(!Log().contains("editing"));
    }

    void editCaptionCommitsAnEditUnderWay() {
        FList->EditCaption(0);
        Type("Alpha");
        // Starting a second edit ends the first as a confirmation, not a cancel: edited 0 comes
        // before editing 2, so a handler never sees two edits at once.
        FList->EditCaption(2);
        QCOMPARE(Log(), QString("editing 0 selected 0 | edited 0 Alpha | editing 2 selected 2"));
        QVERIFY(FList->IsEditing());
    }

    void windowShortcutsAreNotSwallowed() {
        QStringList fired;
        // The actions have the list as parent but live on the stack. They are destroyed at the end
        // of the test, before cleanup deletes the list, and so take themselves off it in time.
        QAction add("Add...", FList), rename("Rename Section...", FList),
            del("Delete Section", FList);
        add.setShortcut(Qt::Key_Insert);
        rename.setShortcut(Qt::Key_F2);
        del.setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        for (QAction* action : {&add, &rename, &del}) {
            // The shortcut works only while the list or a child of it has the focus, which is the
            // case for the keys pressed below.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            FList->addAction(action);
            connect(action, &QAction::triggered, FList,
                    [&fired, action] { fired << action->text(); });
        }
        Key(Qt::Key_Insert);
        Key(Qt::Key_F2);
        Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(fired, QStringList({"Add...", "Rename Section...", "Delete Section"}));
    }

    void rightClickRaisesPopupBeforeTheMenuShows() {
        QMenu menu;
        QAction* remove = menu.addAction("Delete Section");
        FList->SetPopupMenu(&menu);
        QObject::disconnect(FList, &TSectionListView::popup, nullptr, nullptr);
        QObject::connect(FList, &TSectionListView::popup, [this, &menu, remove] {
            FEvents << QString("popup visible=%1").arg(menu.isVisible());
            // The reason for raising popup before the menu shows: the handler can still set which
            // entries are enabled from the current selection.
            remove->setEnabled(FList->ItemIndex() >= 0);
        });
        // Nothing is selected yet, so ItemIndex() is -1 and the entry is disabled.
        RightClick(BelowItems());
        QTRY_VERIFY(menu.isVisible());
        QVERIFY(!remove->isEnabled());
        menu.hide();
        // A right click on an item selects it first, so the popup handler already sees index 2 and
        // enables the entry.
        RightClick(ItemCenter(2));
        QTRY_VERIFY(menu.isVisible());
        QVERIFY(remove->isEnabled());
        menu.hide();
        // The right click below the items logs no click, while the one on an item logs it before
        // popup.
        QCOMPARE(Log(), QString("popup visible=0 | click 2 | popup visible=0"));
    }

    // Qt draws a window without focus in the Inactive colours, often a paler highlight. Equal
    // colours in both groups keep the selected section easy to see while another window is in use.
    void selectionStaysVisibleWithoutFocus() {
        const QPalette colours = FList->palette();
        QCOMPARE(colours.color(QPalette::Inactive, QPalette::Highlight),
                 colours.color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(colours.color(QPalette::Inactive, QPalette::HighlightedText),
                 colours.color(QPalette::Active, QPalette::HighlightedText));
    }

    // Items over a list of names read in place: the names' bytes in the characters chosen, an
    // item being named below them that becomes the appended name's item, a name removed with
    // its item, and a reset showing the names as they are now.
    void itemsReadNamesInPlace() {
        TStringList names;
        names.Add("A");
        // The last character is the single byte E9, which SingleByte mode has to show as U+00E9.
        names.Add("Caf\xE9");
        FList->SetNames(&names);
        FList->SetTextMode(TTextMode::SingleByte);
        FList->NamesReset();
        QCOMPARE(Captions(), QStringList({"A", QString::fromUtf8("Caf\u00E9")}));

        QObject::disconnect(FList, &TSectionListView::edited, nullptr, nullptr);
        QObject::connect(FList, &TSectionListView::edited, [&](int index, QString& text) {
            FEvents << QString("edited %1 %2").arg(index).arg(text);
            // The handler stores the name first and tells the list second, so the name is there to
            // be read when NameAppended runs.
            names.Add(text.toStdString());
            FList->NameAppended();
        });
        // This item has no name behind it yet: the list counts 3 while names holds 2.
        FList->AddItem(QString());
        QCOMPARE(FList->Count(), 3);
        FList->EditCaption(2);
        Type("New");
        Key(Qt::Key_Return);
        QCOMPARE(Log(), QString("editing 2 selected 2 | edited 2 New"));
        // Still 3 and not 4: the item being edited has become the item of the new name instead of
        // a second one being added.
        QCOMPARE(FList->Count(), 3);
        QCOMPARE(names.Count(), 3);
        QCOMPARE(FList->Caption(2), QString("New"));

        FList->SetItemIndex(0);
        // Works on both sides at once, so the caller must not delete from names as well. The
        // removed item was selected, which leaves nothing selected.
        FList->RemoveName(0);
        QCOMPARE(names.Count(), 2);
        QCOMPARE(Captions(), QStringList({QString::fromUtf8("Caf\u00E9"), "New"}));
        QCOMPARE(FList->ItemIndex(), -1);
        QVERIFY_THROWS_EXCEPTION(EStringListError, FList->RemoveName(2));

        // The list is not told of changes made to names directly, so it has to be reset before its
        // items are read again.
        names.Clear();
        names.Add("Z");
        FList->NamesReset();
        QCOMPARE(Captions(), QStringList({"Z"}));
        // The list only points to names, which is local to this test, so it is detached before
        // names goes away.
        FList->SetNames(nullptr);
        QCOMPARE(FList->Count(), 0);
    }

    // The same operations as on three items, at the far end of a long list, where the valid
    // indexes run from 0 to 99999.
    void hundredThousandSections() {
        std::vector<QString> captions;
        captions.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            captions.push_back(QString("Section%1").arg(i));
        FList->SetItems(std::move(captions));
        QCOMPARE(FList->Count(), 100000);
        QCOMPARE(FList->Caption(99999), QString("Section99999"));
        FList->SetItemIndex(0);
        Key(Qt::Key_End);
        QCOMPARE(FList->ItemIndex(), 99999);
        // The rectangle is relative to the viewport, so it meets the viewport's own only if End
        // has scrolled the last item into view.
        QVERIFY(FList->viewport()->rect().intersects(
            FList->visualRect(FList->model()->index(99999, 0))));
        FList->EditCaption(99999);
        Type("Last");
        Key(Qt::Key_Return);
        QCOMPARE(FList->Caption(99999), QString("Last"));
        // The log holds the edit alone: neither filling the list nor moving with End has added an
        // event.
        QCOMPARE(Log(), QString("editing 99999 selected 99999 | edited 99999 Last"));
    }
};

// The generated main() runs init and cleanup around every test, and once for each data row of the
// tests that have a _data slot.
QTEST_MAIN(SectionListViewTest)
#include "SectionListViewTest.moc"
