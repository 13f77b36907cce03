// Menu items and option menus: entries and sub-menus, checks, the current entry, and the pop-up.
#include "gui/coptionmenu.h"

#include <cmath>
#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cpopupchooser.h"
#include "gui/cviewcontainer.h"

namespace VSTGUI {

// ---------------------------------------------------------------------------------------------
// CMenuItem

CMenuItem::CMenuItem(const std::string& title, int32_t flags) : title(title), flags(flags) {}

// Takes over the caller's reference to the sub-menu: it is not remembered here, yet the destructor
// forgets it.
CMenuItem::CMenuItem(const std::string& title, COptionMenu* submenu)
    : title(title), flags(kNoFlags), submenu(submenu) {}

CMenuItem::~CMenuItem() {
    if (submenu) submenu->forget();
}

void CMenuItem::setEnabled(bool state) {
    flags = state ? (flags & ~kDisabled) : (flags | kDisabled);
}
void CMenuItem::setChecked(bool state) {
    flags = state ? (flags | kChecked) : (flags & ~kChecked);
}

void CMenuItem::setSubmenu(COptionMenu* menu) {
    // Setting the same menu again must not reach the forget below, which would release the
    // reference the item still relies on. A new menu's reference is taken over, and null just
    // removes the old one.
    if (menu == submenu) return;
    if (submenu) submenu->forget();
    submenu = menu;
}

// ---------------------------------------------------------------------------------------------
// COptionMenu

COptionMenu::COptionMenu(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
                         CBitmap* whenClicked, int32_t style)
    : CParamDisplay(size, background, style) {
    setListener(listener);
    this->tag = tag;
    backgroundWhenClicked = whenClicked;
    if (backgroundWhenClicked) backgroundWhenClicked->remember();
    // The value is the index of the current entry, so the range is that of the indices; updateMax
    // widens it as entries come.
    setMax(0);
    defaultValue = 0;
}

COptionMenu::COptionMenu() : COptionMenu(CRect(0, 0, 0, 0), nullptr, -1) {}

COptionMenu::~COptionMenu() {
    // The menu holds one reference to each item, taken over in addEntry.
    for (CMenuItem* item : items)
        item->forget();
    if (backgroundWhenClicked) backgroundWhenClicked->forget();
}

void COptionMenu::updateMax() {
    // Five entries give a maximum of 4; one entry and none both give 0.
    setMax(items.empty() ? 0.f : static_cast<float>(items.size() - 1));
}

// Takes over the caller's reference to the item. An index that is negative or beyond the end
// appends: with three entries, -1 and 7 both do.
CMenuItem* COptionMenu::addEntry(CMenuItem* item, int32_t index) {
    if (!item) return nullptr;
    if (index < 0 || index > getNbEntries())
        items.push_back(item);
    else
        items.insert(items.begin() + index, item);
    updateMax();
    return item;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* submenu, const std::string& title) {
    if (!submenu) return nullptr;
    return addEntry(new CMenuItem(title, submenu));
}

CMenuItem* COptionMenu::addEntry(const std::string& title, int32_t index, int32_t itemFlags) {
    // A title can carry a code: a lone "-" makes a separator and drops the flags, and a leading
    // "-G" makes a disabled entry without the prefix, so "-GFilters" shows as "Filters".
    if (title == "-") return addSeparator(index);
    if (title.size() >= 2 && title[0] == '-' && title[1] == 'G')
        return addEntry(new CMenuItem(title.substr(2), itemFlags | CMenuItem::kDisabled), index);
    return addEntry(new CMenuItem(title, itemFlags), index);
}

CMenuItem* COptionMenu::addSeparator(int32_t index) {
    return addEntry(new CMenuItem("", CMenuItem::kSeparator), index);
}

bool COptionMenu::removeEntry(int32_t index) {
    if (index < 0 || index >= getNbEntries()) return false;
    CMenuItem* item = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    item->forget();
    updateMax();
    // The range has shrunk and may end below the old value, so the value is set once more, after
    // updateMax.
    setValue(getValue());
    return true;
}

bool COptionMenu::removeAllEntry() {
    for (CMenuItem* item : items)
        item->forget();
    items.clear();
    updateMax();
    setValue(0);
    // This pointer holds no reference and may name a sub-menu that went with the entries, so it is
    // cleared with them.
    lastMenu = nullptr;
    lastResult = -1;
    return true;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const {
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return items[static_cast<size_t>(index)];
}

// With the entries A, separator, B, the index of B is 2 when separators count and 1 when they do
// not. An item that is not in this menu gives -1; sub-menus are not searched.
int32_t COptionMenu::getIndexOf(const CMenuItem* item, bool countSeparator) const {
    int32_t n = 0;
    for (const CMenuItem* it : items) {
        if (it == item) return n;
        if (countSeparator || !it->isSeparator()) ++n;
    }
    return -1;
}

COptionMenu* COptionMenu::getSubMenu(int32_t index) const {
    CMenuItem* item = getEntry(index);
    return item ? item->getSubmenu() : nullptr;
}

void COptionMenu::setValue(float v) {
    // NaN would survive the rounding and could not serve as an index. Other values go to the
    // nearest entry, 2.4 to 2 and 2.5 to 3.
    if (std::isnan(v)) v = 0;
    CControl::setValue(std::round(v));
}

CMenuItem* COptionMenu::getCurrent() const {
    return getEntry(static_cast<int32_t>(std::lround(getValue())));
}

// The buffer must have room for 256 bytes: up to 255 of the title and the closing zero. Without a
// current entry it receives an empty string.
bool COptionMenu::getCurrent(char* text, bool) const {
    if (!text) return false;
    CMenuItem* item = getCurrent();
    if (!item) {
        text[0] = 0;
        return false;
    }
    size_t n = std::min<size_t>(item->getTitle().size(), 255);
    std::memcpy(text, item->getTitle().data(), n);
    text[n] = 0;
    return true;
}

std::string COptionMenu::getCurrentTitle() const {
    CMenuItem* item = getCurrent();
    return item ? item->getTitle() : std::string();
}

int32_t COptionMenu::getCurrentIndex(bool countSeparator) const {
    CMenuItem* item = getCurrent();
    if (!item) return -1;
    return countSeparator ? static_cast<int32_t>(std::lround(getValue())) : getIndexOf(item, false);
}

bool COptionMenu::setCurrent(int32_t index, bool countSeparator) {
    if (!countSeparator) {
        // Turns a position among the real entries into an index into the whole list. In A,
        // separator, B, position 1 skips the separator and finds index 2. A position that is
        // negative or too large finds nothing, and the value stays as it was.
        int32_t n = -1, found = -1;
        for (int32_t i = 0; i < getNbEntries() && found < 0; ++i)
            if (!items[static_cast<size_t>(i)]->isSeparator() && ++n == index) found = i;
        if (found < 0) return false;
        index = found;
    }
    if (index < 0 || index >= getNbEntries()) return false;
    setValue(static_cast<float>(index));
    return true;
}

bool COptionMenu::checkEntry(int32_t index, bool state) {
    CMenuItem* item = getEntry(index);
    if (!item || item->isSeparator()) return false;
    item->setChecked(state);
    return true;
}

bool COptionMenu::checkEntryAlone(int32_t index) {
    // Visits each entry, so an index outside the list clears all checks. Sub-menus keep theirs.
    for (int32_t i = 0; i < getNbEntries(); ++i)
        items[static_cast<size_t>(i)]->setChecked(i == index);
    return true;
}

bool COptionMenu::isCheckEntry(int32_t index) const {
    CMenuItem* item = getEntry(index);
    return item && item->isChecked();
}

// Compares addresses only and descends through the sub-menus, so the menus have to form a tree
// without loops.
bool COptionMenu::holdsMenu(const COptionMenu* menu) const {
    if (menu == this) return true;
    for (const CMenuItem* item : items)
        if (item->getSubmenu() && item->getSubmenu()->holdsMenu(menu)) return true;
    return false;
}

CPoint COptionMenu::getPopupPosition() const {
    CPoint p = (style & kPopupAtTopStyle) ? size.getTopLeft() : size.getBottomLeft();
    // The menu's own rectangle is in its parent's coordinates, while the chooser is given a
    // position in the frame.
    if (parentView) parentView->localToFrame(p);
    return p;
}

bool COptionMenu::popup() {
    // Keeps the menu alive through the chooser and the listener, either of which may lead to its
    // release.
    remember();
    lastMenu = nullptr;
    lastResult = -1;
    bool chosen = false;
    CPopupResult r = getPopupChooser()->choose(this, getPopupPosition());
    // The answer is looked up in the tree before it is used, so a menu that does not belong to
    // this one is ignored.
    if (r.menu && holdsMenu(r.menu)) {
        CMenuItem* item = r.menu->getEntry(r.index);
        // Only an enabled entry without a sub-menu can be chosen; anything else leaves lastMenu
        // null and returns false.
        if (item && !item->isSeparator() && item->isEnabled() && !item->getSubmenu()) {
            COptionMenu* holder = r.menu;
            // Held separately, because the listener may rebuild the entries and so drop the
            // sub-menu the choice came from.
            holder->remember();
            // Recorded both here and in the menu that holds the entry, and before valueChanged, so
            // that a listener can ask either of them. Only the holder's value changes: a choice in
            // a sub-menu leaves this menu's current entry alone.
            lastMenu = holder;
            lastResult = r.index;
            holder->lastMenu = holder;
            holder->lastResult = r.index;
            holder->setValue(static_cast<float>(r.index));
            holder->invalid();
            holder->valueChanged();
            holder->forget();
            chosen = true;
        }
    }
    // May delete the menu, so only the local result is used afterwards.
    forget();
    return chosen;
}

COptionMenu* COptionMenu::getLastItemMenu(int32_t& idxInMenu) const {
    idxInMenu = lastMenu ? lastResult : -1;
    return lastMenu;
}

void COptionMenu::draw(CDrawContext* context) {
    if (style & kNoDrawStyle) return;
    drawBack(context);
    drawText(context, getCurrentTitle());
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!(buttons & (kLButton | kRButton | kApple))) return kMouseEventNotHandled;
    beginEdit();
    popup();
    endEdit();
    // The choice is already over when popup returns, so the menu has no use for the moves and the
    // release. The edit gesture is begun and ended even when nothing was chosen.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
