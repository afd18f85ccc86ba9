/*
 * Turns rows of a command table into QActions and fills menus and toolbars from strings of command
 * names. Add registers each action under its Id in FCommands; AddItems and AddButtons then fetch
 * it through Find and use it at once, so a command must be added before a list names it. The
 * window owns the actions at first, and AddItems may hand one over to a menu.
 */
#include "editor/CommandTable.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QToolBar>
#include <QWidget>

#include "resources/Images.h"

namespace {

// Swallows tooltips: buttons whose command has no hint show none.
class TNoToolTip final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true ends the event's handling before the button sees it.
        if (event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// Splits "a b -c" into its words.
template <typename TEach>
void ForEachWord(std::string_view words, TEach each) {
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        // Repeated blanks give empty words, skipped here, so callers may read the word's first
        // character unchecked.
        if (!word.empty()) each(word);
        // Needed to end the loop: npos + 1 is 0, which would remove nothing and repeat the last
        // word forever.
        if (blank == std::string_view::npos) break;
        words.remove_prefix(blank + 1);
    }
}

QString Text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

TCommandTable::TCommandTable(QWidget& window)
    : FWindow(window), FNoToolTip(new TNoToolTip(&window)) {}

QAction* TCommandTable::Add(const TCommandInfo& info, std::function<void()> run) {
    auto* action = new QAction(QString::fromUtf8(info.Text), &FWindow);
    action->setObjectName(info.Id);
    if (info.Image >= 0) action->setIcon(ImageListIcon(info.Image));
    // Comes after Image, so a named picture wins when a row gives both.
    if (info.Icon) action->setIcon(CommandIcon(info.Icon));
    if (info.Keys) {
        QList<QKeySequence> keys;
        // "Ctrl+Y; Ctrl+Shift+Z" gives two shortcuts for one action.
        for (const QString& key : QString::fromUtf8(info.Keys).split("; "))
            keys << QKeySequence(key, QKeySequence::PortableText);
        action->setShortcuts(keys);
    }
    // The tooltip is the hint's part before "|"; the rest is shown nowhere.
    if (info.Hint) action->setToolTip(QString::fromUtf8(info.Hint).section('|', 0, 0));
    // Kept apart from the tooltip because QAction::toolTip falls back to the caption; AddButtons
    // reads this property to tell whether a hint was given.
    action->setProperty("hint", QString::fromUtf8(info.Hint ? info.Hint : ""));
    if (info.Category) action->setProperty("category", info.Category);
    if (run) QObject::connect(action, &QAction::triggered, &FWindow, std::move(run));
    switch (info.Reach) {
        case TReach::Window:
            // Qt serves an action's shortcut only through a widget that holds the action, so
            // adding it here makes the keys work across the window.
            FWindow.addAction(action);
            break;
        case TReach::Popup:
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setShortcutVisibleInContextMenu(true);
            break;
        case TReach::Item:
            break;
    }
    // Ids must be unique: emplace keeps the earlier action, and Find would go on returning that
    // one.
    FCommands.emplace(info.Id, action);
    return action;
}

QAction* TCommandTable::Find(std::string_view id) const {
    const auto found = FCommands.find(id);
    return found == FCommands.end() ? nullptr : found->second;
}

void TCommandTable::AddItems(QWidget& menu, std::string_view items) const {
    ForEachWord(items, [&](std::string_view item) {
        if (item.front() == '-') {
            auto* separator = new QAction(&menu);
            separator->setSeparator(true);
            separator->setObjectName(Text(item.substr(1)));
            menu.addAction(separator);
            return;
        }
        QAction* action = Find(item);
        // The first menu to list such an action becomes its parent and deletes it when destroyed.
        // A later menu finds a different parent and just lists it, so the first menu must outlive
        // that use.
        if (action->parent() == &FWindow && !FWindow.actions().contains(action))
            action->setParent(&menu);
        menu.addAction(action);
    });
}

void TCommandTable::AddButtons(QToolBar& toolbar, std::string_view items) const {
    ForEachWord(items, [&](std::string_view item) {
        if (item.front() == '-') {
            toolbar.addSeparator()->setObjectName(Text(item.substr(1)));
            return;
        }
        const std::size_t equals = item.find('=');
        // Without "=" equals is npos and equals + 1 is 0, so the whole item is the command's name
        // and, below, also the button's.
        QAction* action = Find(item.substr(equals + 1));
        toolbar.addAction(action);
        // The button exists only once addAction has made it.
        QWidget* button = toolbar.widgetForAction(action);
        button->setObjectName(Text(item.substr(0, equals)));
        // Icon-only: the command's name is the button's, its hint (or name) describes it.
        const QString hint = action->toolTip().isEmpty() ? action->text() : action->toolTip();
        button->setAccessibleDescription(QString(hint).remove('&'));
        // A button of its own (its command named after it) without a hint shows no tooltip:
        // Qt would show its caption.
        if (action->objectName().endsWith("Action") &&
            action->property("hint").toString().isEmpty()) {
            button->installEventFilter(FNoToolTip);
        }
    });
}
