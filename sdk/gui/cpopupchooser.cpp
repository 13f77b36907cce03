// The installed pop-up chooser, and the scripted one that picks queued entries by title, path or index.
#include "gui/cpopupchooser.h"

#include "gui/coptionmenu.h"

namespace VSTGUI {

namespace {
class ClosingChooser : public IPopupChooser {
  public:
    CPopupResult choose(COptionMenu*, const CPoint&) override { return {}; }
};

ClosingChooser closingChooser;
IPopupChooser* installed = nullptr;

std::vector<CShownMenuEntry> snapshot(const COptionMenu* menu, int depth) {
    std::vector<CShownMenuEntry> out;
    if (!menu || depth > 16) return out;
    for (int32_t i = 0; i < menu->getNbEntries(); ++i) {
        const CMenuItem* item = menu->getEntry(i);
        CShownMenuEntry e;
        e.title = item->getTitle();
        e.separator = item->isSeparator();
        e.enabled = item->isEnabled();
        e.checked = item->isChecked();
        if (item->getSubmenu()) {
            e.isSubmenu = true;
            e.submenu = snapshot(item->getSubmenu(), depth + 1);
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool choosable(const CMenuItem* item) {
    return item && !item->isSeparator() && item->isEnabled() && !item->getSubmenu();
}

CPopupResult findTitle(COptionMenu* menu, const std::string& title, int depth) {
    if (!menu || depth > 16) return {};
    for (int32_t i = 0; i < menu->getNbEntries(); ++i)
        if (choosable(menu->getEntry(i)) && menu->getEntry(i)->getTitle() == title) return {menu, i};
    for (int32_t i = 0; i < menu->getNbEntries(); ++i)
        if (COptionMenu* sub = menu->getEntry(i)->getSubmenu()) {
            CPopupResult r = findTitle(sub, title, depth + 1);
            if (r.menu) return r;
        }
    return {};
}

CPopupResult findPath(COptionMenu* menu, const std::vector<std::string>& path) {
    for (size_t p = 0; menu && p < path.size(); ++p) {
        bool last = p + 1 == path.size();
        COptionMenu* next = nullptr;
        for (int32_t i = 0; i < menu->getNbEntries(); ++i) {
            CMenuItem* item = menu->getEntry(i);
            if (item->getTitle() != path[p]) continue;
            if (last && choosable(item)) return {menu, i};
            if (!last && item->getSubmenu()) {
                next = item->getSubmenu();
                break;
            }
        }
        menu = next;
    }
    return {};
}
} // namespace

IPopupChooser* getPopupChooser() {
    return installed ? installed : &closingChooser;
}

void setPopupChooser(IPopupChooser* chooser) {
    installed = chooser;
}

CPopupChooserScope::CPopupChooserScope(IPopupChooser* chooser) : previous(installed) {
    setPopupChooser(chooser);
}

CPopupChooserScope::~CPopupChooserScope() {
    setPopupChooser(previous);
}

void CScriptedPopupChooser::pick(const std::string& title) {
    Answer a;
    a.kind = Answer::kTitle;
    a.path = {title};
    queue.push_back(a);
}

void CScriptedPopupChooser::pickPath(const std::vector<std::string>& path) {
    Answer a;
    a.kind = Answer::kPath;
    a.path = path;
    queue.push_back(a);
}

void CScriptedPopupChooser::pickIndex(int32_t index) {
    Answer a;
    a.kind = Answer::kIndex;
    a.index = index;
    queue.push_back(a);
}

void CScriptedPopupChooser::dismiss() {
    queue.push_back(Answer{});
}

void CScriptedPopupChooser::reset() {
    queue.clear();
    shownMenus.clear();
    missCount = 0;
}

CPopupResult CScriptedPopupChooser::choose(COptionMenu* menu, const CPoint& where) {
    CShownMenu shown;
    shown.entries = snapshot(menu, 0);
    shown.where = where;
    shown.style = menu ? menu->getStyle() : 0;
    shown.tag = menu ? menu->getTag() : 0;
    shownMenus.push_back(std::move(shown));
    if (queue.empty() || !menu) return {};
    Answer a = queue.front();
    queue.pop_front();
    CPopupResult r;
    switch (a.kind) {
    case Answer::kDismiss:
        return {};
    case Answer::kTitle:
        r = findTitle(menu, a.path[0], 0);
        break;
    case Answer::kPath:
        r = findPath(menu, a.path);
        break;
    case Answer::kIndex:
        if (choosable(menu->getEntry(a.index))) r = {menu, a.index};
        break;
    }
    if (!r.menu) ++missCount;
    return r;
}

} // namespace VSTGUI
