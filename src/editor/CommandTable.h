#pragma once
// TCommandTable: a window's commands by name, each one QAction made from a row of the window's
// command table (name, caption, picture, shortcuts, hint, category, where it is reachable), and
// the menus and toolbars that list them by name. What a command does and when it is enabled
// stay the window's.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class QAction;
class QToolBar;
class QWidget;

// Where a command is reachable besides the menus and the toolbar that list it.
enum class TReach {
    // Only through its menu item or button.
    Item,
    // Its shortcut works anywhere in the window.
    Window,
    // An item of a context menu: its shortcut is shown there; the window's key routing (the
    // focused control's context menu first) carries it out.
    Popup,
};

struct TCommandInfo {
    const char* Id;
    const char* Text;
    int Image;         // in the image list; -1: none
    const char* Icon;  // a command picture by name (CommandIcon), or null
    const char* Keys;  // shortcuts in portable text, "; " between them; null: none
    const char* Hint;  // tooltip "|" long hint; null: none
    const char* Category;
    TReach Reach;
};

class TCommandTable {
public:
    // window owns the commands and holds those reachable from anywhere in it.
    explicit TCommandTable(QWidget& window);
    TCommandTable(const TCommandTable&) = delete;
    TCommandTable& operator=(const TCommandTable&) = delete;

    // Makes the command that info describes; run (when set) carries it out.
    QAction* Add(const TCommandInfo& info, std::function<void()> run);
    // The command named id; null when there is none.
    QAction* Find(std::string_view id) const;
    // Lists commands in menu (a menu or a menu-like widget): names, "-name" a separator of that
    // name. A command of no window-wide reach belongs to the menu that lists it.
    void AddItems(QWidget& menu, std::string_view items) const;
    // Lists commands on toolbar as icon-only buttons: "button=command" names the button,
    // "-name" a separator.
    void AddButtons(QToolBar& toolbar, std::string_view items) const;

private:
    QWidget& FWindow;
    std::map<std::string, QAction*, std::less<>> FCommands;
    QObject* FNoToolTip;
};
