#pragma once
// The user's side of pop-up menus. A menu's pop-up asks the installed chooser which entry the user
// takes; the default chooser closes every menu without a choice (there is no user to ask).
// Tests install a CScriptedPopupChooser and queue the answers.
#include <deque>
#include <string>
#include <vector>

#include "gui/cgeometry.h"

namespace VSTGUI {

class COptionMenu;

struct CPopupResult {
    COptionMenu* menu = nullptr; // the menu holding the chosen entry (the one shown or a sub-menu of it)
    int32_t index = -1;          // the entry's index in that menu, separators counted
};

class IPopupChooser {
  public:
    virtual ~IPopupChooser() = default;
    // Shows a menu at a point (frame coordinates) and returns the choice; a null menu means the
    // menu was closed without a choice.
    virtual CPopupResult choose(COptionMenu* menu, const CPoint& where) = 0;
};

// The chooser in use (never null).
IPopupChooser* getPopupChooser();
// Installs a chooser; null restores the default. The caller keeps ownership.
void setPopupChooser(IPopupChooser* chooser);

// Installs a chooser for the life of a scope and then restores the previous one.
class CPopupChooserScope {
  public:
    explicit CPopupChooserScope(IPopupChooser* chooser);
    ~CPopupChooserScope();
    CPopupChooserScope(const CPopupChooserScope&) = delete;
    CPopupChooserScope& operator=(const CPopupChooserScope&) = delete;

  private:
    IPopupChooser* previous;
};

// An entry as it was shown.
struct CShownMenuEntry {
    std::string title;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<CShownMenuEntry> submenu; // the entries of a sub-menu entry
    bool isSubmenu = false;
};

struct CShownMenu {
    std::vector<CShownMenuEntry> entries;
    CPoint where;
    int32_t style = 0;
    int32_t tag = 0;
};

// Answers pop-ups from a queue. A pick names an entry by its title; the first enabled entry with
// that title is taken, searched in the shown menu and then, depth first, in its sub-menus. A pick
// that finds nothing, and a pop-up with nothing queued, close the menu without a choice.
class CScriptedPopupChooser : public IPopupChooser {
  public:
    void pick(const std::string& title);
    // Sub-menu titles leading to the entry, then the entry's title.
    void pickPath(const std::vector<std::string>& path);
    // The entry at an index of the shown menu (separators counted).
    void pickIndex(int32_t index);
    void dismiss();

    size_t pending() const { return queue.size(); }
    // Every menu shown so far, in order.
    const std::vector<CShownMenu>& shown() const { return shownMenus; }
    // Picks that found no entry.
    int32_t misses() const { return missCount; }
    void reset();

    CPopupResult choose(COptionMenu* menu, const CPoint& where) override;

  private:
    struct Answer {
        enum Kind { kDismiss, kTitle, kPath, kIndex } kind = kDismiss;
        std::vector<std::string> path;
        int32_t index = -1;
    };
    std::deque<Answer> queue;
    std::vector<CShownMenu> shownMenus;
    int32_t missCount = 0;
};

} // namespace VSTGUI
