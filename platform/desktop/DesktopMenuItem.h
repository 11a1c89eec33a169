#pragma once
// Menu items and the menu bar. An item is a QAction; an item that holds
// items also has a QMenu. A caption of "-" makes the item a separator line,
// and "&" marks the access key. The bar is a model: one bar can be shown by
// several windows, each through a QMenuBar of its own, and every change to
// an item shows everywhere.
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

class DesktopMenuItem {
public:
    DesktopMenuItem();
    virtual ~DesktopMenuItem();
    DesktopMenuItem(const DesktopMenuItem&) = delete;
    DesktopMenuItem& operator=(const DesktopMenuItem&) = delete;

    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

    // The caption.
    const std::string& Text() const { return mText; }
    void SetText(std::string text);
    bool IsSeparator() const { return mText == "-"; }

    // Accelerator text such as "Ctrl+Q"; empty for none.
    const std::string& Shortcut() const { return mShortcut; }
    void SetShortcut(std::string shortcut);

    bool AutoEnabled() const { return mAutoEnabled; }
    void SetAutoEnabled(bool value) { mAutoEnabled = value; }
    bool Enabled() const;
    void SetEnabled(bool value);
    bool Visible() const;
    void SetVisible(bool value);

    // ---- children ----
    // Appends an item to this menu (the item gets a submenu on its first child).
    virtual void AddMenu(std::unique_ptr<DesktopMenuItem> item);
    size_t Count() const { return mChildren.size(); }
    DesktopMenuItem* MenuAt(size_t index) const;
    // The direct child of that name, or nullptr.
    DesktopMenuItem* Child(std::string_view name) const;
    // This item or any item below it with that name, or nullptr.
    DesktopMenuItem* FindItem(std::string_view name);
    DesktopMenuItem* Parent() const { return mParent; }

    // ---- Qt side ----
    QAction* Action() const { return mAction; }
    QMenu* Menu() const { return mMenu.get(); }

protected:
    // Chosen by the user (or by its shortcut). By default the open windows'
    // menu handlers are asked to handle the item, by its name.
    virtual void Event_Action();
    // Takes the item as this item's last child; returns it.
    DesktopMenuItem& Adopt(std::unique_ptr<DesktopMenuItem> item);

private:
    std::string mName;
    std::string mText;
    std::string mShortcut;
    bool mAutoEnabled = false;
    QAction* mAction;
    std::unique_ptr<QMenu> mMenu;
    std::vector<std::unique_ptr<DesktopMenuItem>> mChildren;
    DesktopMenuItem* mParent = nullptr;
};

// The quit item: choosing it quits the application.
class DesktopQuitMenuItem : public DesktopMenuItem {
protected:
    void Event_Action() override;
};

class DesktopMenuBar : public DesktopMenuItem {
public:
    DesktopMenuBar() = default;
    ~DesktopMenuBar() override;

    void AddMenu(std::unique_ptr<DesktopMenuItem> item) override;

    // Shows the bar's menus in a window's QMenuBar (also those added later).
    void AttachTo(QMenuBar* bar);

private:
    std::vector<QPointer<QMenuBar>> mAttached;
};
