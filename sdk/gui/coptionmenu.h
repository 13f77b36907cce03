#pragma once
// Option menus: a list of entries shown as the current entry's title, opened as a modal pop-up.
//
// Entry texts follow one convention: exactly "-" adds a separator, and a text beginning with "-G"
// adds a disabled entry shown without those two characters. A sub-menu entry owns its sub-menu.
// The pop-up asks the pop-up chooser (cpopupchooser.h), which stands for the user; afterwards the
// menu holding the chosen entry takes its index as value and tells its listener, and
// getLastItemMenu names it. A menu closed without a choice changes and reports nothing.
#include <string>
#include <vector>

#include "gui/cparamdisplay.h"

namespace VSTGUI {

class COptionMenu;

class CMenuItem : public CBaseObject {
  public:
    enum Flags : int32_t {
        kNoFlags = 0,
        kDisabled = 1 << 0,
        kTitle = 1 << 1,
        kChecked = 1 << 2,
        kSeparator = 1 << 3
    };

    explicit CMenuItem(const std::string& title, int32_t flags = kNoFlags);
    // A sub-menu entry; it takes over the caller's reference to the sub-menu.
    CMenuItem(const std::string& title, COptionMenu* submenu);
    CMenuItem(const CMenuItem&) = delete;
    CMenuItem& operator=(const CMenuItem&) = delete;
    ~CMenuItem() override;

    const std::string& getTitle() const { return title; }
    void setTitle(const std::string& t) { title = t; }
    int32_t getFlags() const { return flags; }
    bool isEnabled() const { return !(flags & kDisabled); }
    void setEnabled(bool state);
    bool isChecked() const { return (flags & kChecked) != 0; }
    void setChecked(bool state);
    bool isSeparator() const { return (flags & kSeparator) != 0; }
    bool isTitle() const { return (flags & kTitle) != 0; }
    COptionMenu* getSubmenu() const { return submenu; }
    // Replaces the sub-menu, taking over the caller's reference.
    void setSubmenu(COptionMenu* menu);
    int32_t getTag() const { return tag; }
    void setTag(int32_t t) { tag = t; }

  private:
    std::string title;
    int32_t flags;
    COptionMenu* submenu = nullptr;
    int32_t tag = -1;
};

// Option-menu style bits the menu acts on (any other bits are stored and returned).
inline constexpr int32_t kPopupAtTopStyle = 0x100; // the list opens at the control's top edge
inline constexpr int32_t kCheckStyle = 1 << 6;     // the current entry is shown checked

class COptionMenu : public CParamDisplay {
  public:
    COptionMenu(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenClicked = nullptr, int32_t style = 0);
    // A menu without a place, for pop-ups built on the spot.
    COptionMenu();
    COptionMenu(const COptionMenu&) = delete;
    ~COptionMenu() override;

    // Adds an item (taking over its reference) at index, or at the end for -1.
    CMenuItem* addEntry(CMenuItem* item, int32_t index = -1);
    // Adds a sub-menu entry; it takes over the caller's reference to the sub-menu.
    CMenuItem* addEntry(COptionMenu* submenu, const std::string& title);
    // Adds an entry by text ("-" separator, "-G" disabled).
    CMenuItem* addEntry(const std::string& title, int32_t index = -1,
                        int32_t itemFlags = CMenuItem::kNoFlags);
    CMenuItem* addEntry(const char* title, int32_t index = -1, int32_t itemFlags = CMenuItem::kNoFlags) {
        return addEntry(std::string(title ? title : ""), index, itemFlags);
    }
    CMenuItem* addSeparator(int32_t index = -1);
    bool removeEntry(int32_t index);
    bool removeAllEntry();

    int32_t getNbEntries() const { return static_cast<int32_t>(items.size()); }
    CMenuItem* getEntry(int32_t index) const;
    // Index of an entry counted with or without the separators before it (-1 when not there).
    int32_t getIndexOf(const CMenuItem* item, bool countSeparator = true) const;
    COptionMenu* getSubMenu(int32_t index) const;

    // The entry the value selects, or null.
    CMenuItem* getCurrent() const;
    // Writes the current entry's title (at most 255 bytes and a zero); false when there is none.
    bool getCurrent(char* text, bool countSeparator = true) const;
    std::string getCurrentTitle() const;
    // The value as an entry index, by default counted without separators.
    int32_t getCurrentIndex(bool countSeparator = false) const;
    bool setCurrent(int32_t index, bool countSeparator = true);
    bool checkEntry(int32_t index, bool state);
    bool checkEntryAlone(int32_t index);
    bool isCheckEntry(int32_t index) const;

    // Opens the menu modally; true when an entry was chosen.
    bool popup();
    bool doPopup() { return popup(); }
    // The menu that holds the last chosen entry (this menu or one of its sub-menus) and the entry's
    // index in it; null and -1 when the last pop-up closed without a choice.
    COptionMenu* getLastItemMenu(int32_t& idxInMenu) const;
    // Where the pop-up opens, in frame coordinates.
    CPoint getPopupPosition() const;

    void setPrefixNumbers(int32_t digits) { prefixNumbers = digits; }
    int32_t getPrefixNumbers() const { return prefixNumbers; }
    CBitmap* getBackgroundWhenClicked() const { return backgroundWhenClicked; }

    void setValue(float value) override;
    std::string getDisplayText() const override { return getCurrentTitle(); }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CView* newCopy() const override { return nullptr; }

  private:
    bool holdsMenu(const COptionMenu* menu) const;
    void updateMax();

    std::vector<CMenuItem*> items;
    CBitmap* backgroundWhenClicked = nullptr;
    COptionMenu* lastMenu = nullptr;
    int32_t lastResult = -1;
    int32_t prefixNumbers = 0;
};

} // namespace VSTGUI
