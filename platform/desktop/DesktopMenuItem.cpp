/*
 * Each item owns a parentless QAction and, from its first child on, a QMenu. A trigger goes
 * through GuardEvent to Event_Action, which by default dispatches the item's name to the windows;
 * the quit item quits the application instead. The bar keeps the QMenuBars it was attached to and
 * adds each new top-level action to every one still alive.
 */
#include "platform/desktop/DesktopMenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QObject>

#include "platform/desktop/DesktopApplication.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/EventGuard.h"

// The action has no Qt parent; the item deletes it in its destructor.
DesktopMenuItem::DesktopMenuItem() : mAction(new QAction()) {
    QObject::connect(mAction, &QAction::triggered,
                     [this] { GuardEvent("menu item " + mName, [this] { Event_Action(); }); });
}

DesktopMenuItem::~DesktopMenuItem() {
    // Children are destroyed first, so their actions are deleted while this item's menu still
    // exists.
    mChildren.clear();
    // The menu is detached from the action before the unique_ptr destroys it.
    if (mMenu) mAction->setMenu(static_cast<QMenu*>(nullptr));
    mMenu.reset();
    delete mAction;
}

void DesktopMenuItem::SetText(std::string text) {
    mText = std::move(text);
    mAction->setSeparator(IsSeparator());
    // A separator gets an empty text, so "-" shows as a line rather than as a caption.
    mAction->setText(IsSeparator() ? QString() : QString::fromStdString(mText));
    // Keeps the submenu title the same as the action's text.
    if (mMenu) mMenu->setTitle(mAction->text());
}

void DesktopMenuItem::SetShortcut(std::string shortcut) {
    mShortcut = std::move(shortcut);
    mAction->setShortcut(QKeySequence::fromString(QString::fromStdString(mShortcut), QKeySequence::PortableText));
}

bool DesktopMenuItem::Enabled() const { return mAction->isEnabled(); }
void DesktopMenuItem::SetEnabled(bool value) { mAction->setEnabled(value); }
bool DesktopMenuItem::Visible() const { return mAction->isVisible(); }
void DesktopMenuItem::SetVisible(bool value) { mAction->setVisible(value); }

DesktopMenuItem& DesktopMenuItem::Adopt(std::unique_ptr<DesktopMenuItem> item) {
    // mParent is a non-owning back pointer; the parent owns the child through mChildren.
    item->mParent = this;
    mChildren.push_back(std::move(item));
    return *mChildren.back();
}

void DesktopMenuItem::AddMenu(std::unique_ptr<DesktopMenuItem> item) {
    // The first child creates the submenu, titled with the action's current text.
    if (!mMenu) {
        mMenu = std::make_unique<QMenu>();
        mMenu->setTitle(mAction->text());
        mAction->setMenu(mMenu.get());
    }
    mMenu->addAction(Adopt(std::move(item)).Action());
}

DesktopMenuItem* DesktopMenuItem::MenuAt(size_t index) const {
    return index < mChildren.size() ? mChildren[index].get() : nullptr;
}

DesktopMenuItem* DesktopMenuItem::Child(std::string_view name) const {
    for (const auto& c : mChildren)
        if (c->Name() == name) return c.get();
    return nullptr;
}

DesktopMenuItem* DesktopMenuItem::FindItem(std::string_view name) {
    // Searches depth first, checking this item before its children. With duplicate names, the
    // first match in that order wins.
    if (mName == name) return this;
    for (const auto& c : mChildren)
        if (DesktopMenuItem* found = c->FindItem(name)) return found;
    return nullptr;
}

void DesktopMenuItem::Event_Action() { DesktopWindow::DispatchMenuItem(mName); }

void DesktopQuitMenuItem::Event_Action() { DesktopApplication::Quit(); }

DesktopMenuBar::~DesktopMenuBar() = default;

void DesktopMenuBar::AddMenu(std::unique_ptr<DesktopMenuItem> item) {
    // The bar's entries go straight into every window's QMenuBar showing it.
    QAction* action = Adopt(std::move(item)).Action();
    // QPointer turns null when its QMenuBar is deleted, so bars of closed windows are dropped
    // before the new action is added.
    std::erase_if(mAttached, [](const QPointer<QMenuBar>& b) { return b.isNull(); });
    for (const QPointer<QMenuBar>& b : mAttached) b->addAction(action);
}

void DesktopMenuBar::AttachTo(QMenuBar* bar) {
    // Replaces the bar's contents with this bar's top-level actions, in order.
    bar->clear();
    for (size_t i = 0; i < Count(); ++i) bar->addAction(MenuAt(i)->Action());
    mAttached.emplace_back(bar);
}
