// Owning handles for the editor's widgets: a handle keeps the reference a new widget starts with
// (a container that shows it borrows that reference), and the view set the handle was declared in
// releases every handle of the set at close, in declaration order.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

// Releases the reference a pointer holds and clears the pointer. Declared here only: the handles
// are built where the widget types are incomplete, so it is instantiated for each widget type
// beside the editor's constructor (a handle of a new widget type needs its line there).
template <class T> void releaseView(T*& view);

// The widgets of one tear-down step. Every handle enters its set when it is constructed and leaves
// it when it is destroyed; release() empties them all in the order they entered.
class TViewSet {
  public:
    TViewSet() = default;
    TViewSet(const TViewSet&) = delete;
    TViewSet& operator=(const TViewSet&) = delete;

    // Owned widgets are released, borrowed ones (owned elsewhere) only cleared.
    void release() {
        for (const TEntry& entry : entries)
            entry.drop(entry.slot);
    }

  private:
    template <class> friend class TViewRef;
    template <class> friend class TViewLink;
    struct TEntry {
        void* slot;
        void (*drop)(void*);
    };
    void enter(void* slot, void (*drop)(void*)) { entries.push_back({slot, drop}); }
    // Handles go in reverse order of entering, so the search starts at the end.
    void leave(void* slot) {
        for (size_t i = entries.size(); i-- > 0;)
            if (entries[i].slot == slot) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    std::vector<TEntry> entries;
};

// The pointer slot shared by both handle kinds. It converts to the widget pointer, and to a
// reference to it, so that the factories' out-parameters (T*&) fill the slot directly.
template <class T> class TViewSlot {
  public:
    TViewSlot(const TViewSlot&) = delete;
    TViewSlot& operator=(const TViewSlot&) = delete;

    T* get() const { return view; }
    T* operator->() const { return view; }
    operator T*&() { return view; }
    operator T* const&() const { return view; }

  protected:
    TViewSlot() = default;
    ~TViewSlot() = default;
    T* view = nullptr;
};

// Owns one reference of its widget: a widget stored here (by assignment or through a factory's
// out-parameter) is released when the set releases, when another one is assigned, and when the
// handle goes.
template <class T> class TViewRef : public TViewSlot<T> {
  public:
    explicit TViewRef(TViewSet& set) : set(&set) { set.enter(&this->view, &drop); }
    ~TViewRef() {
        set->leave(&this->view);
        reset();
    }
    // Takes over the reference the caller holds (a new widget's first one).
    TViewRef& operator=(T* adopted) {
        if (adopted != this->view) {
            reset();
            this->view = adopted;
        }
        return *this;
    }
    void reset() { releaseView(this->view); }

  private:
    static void drop(void* slot) { releaseView(*static_cast<T**>(slot)); }
    TViewSet* set;
};

// Points at a widget that something else owns (a sub-menu belongs to its main menu's entry); the
// set only clears it.
template <class T> class TViewLink : public TViewSlot<T> {
  public:
    explicit TViewLink(TViewSet& set) : set(&set) { set.enter(&this->view, &drop); }
    ~TViewLink() { set->leave(&this->view); }
    TViewLink& operator=(T* borrowed) {
        this->view = borrowed;
        return *this;
    }

  private:
    static void drop(void* slot) { *static_cast<T**>(slot) = nullptr; }
    TViewSet* set;
};

// A fixed row of handles in one set, entered in index order; indexed and iterated like an array.
template <class Slot, size_t N> class TViewArray {
  public:
    explicit TViewArray(TViewSet& set) : TViewArray(set, std::make_index_sequence<N>{}) {}

    Slot& operator[](size_t i) { return slots[i]; }
    const Slot& operator[](size_t i) const { return slots[i]; }
    static constexpr size_t size() { return N; }
    Slot* begin() { return slots.data(); }
    Slot* end() { return slots.data() + N; }
    const Slot* begin() const { return slots.data(); }
    const Slot* end() const { return slots.data() + N; }

  private:
    template <size_t> static TViewSet& same(TViewSet& set) { return set; }
    template <size_t... I>
    TViewArray(TViewSet& set, std::index_sequence<I...>) : slots{{Slot(same<I>(set))...}} {}
    std::array<Slot, N> slots;
};

// A menu whose entries own its sub-menus: [0] is the menu, owned; [1] .. [N] its sub-menus, borrowed.
template <class T, size_t N> class TMenuViews {
  public:
    explicit TMenuViews(TViewSet& set) : menu(set), subMenus(set) {}

    T*& operator[](size_t i) {
        if (i == 0) return menu;
        return subMenus[i - 1];
    }
    T* operator[](size_t i) const { return i == 0 ? menu.get() : subMenus[i - 1].get(); }
    static constexpr size_t size() { return N + 1; }

  private:
    TViewRef<T> menu;
    TViewArray<TViewLink<T>, N> subMenus;
};
