#pragma once
// Pages of a panel or a popup, one shown at a time, with optional selector images (none,
// or one per page). Shared by PanelTab and PopupTab; `Base` is Panel or Popup.
//
// A container has at least defaultIndex + 1 pages; OpenTab and RefreshTab index the pages
// (and the selectors, when there are any) directly.
#include <cassert>
#include <vector>

#include "platform/gui/Image.h"
#include "ui/Tab.h"

namespace lanesmith {

namespace engine {
struct Sprite;
}

template <class Base>
class TabContainer : public Base {
public:
    std::vector<Tab*> tabs;                        // authored
    std::vector<engine::Image*> tabSelects;        // authored, may be empty
    const engine::Sprite* tabSelectOn = nullptr;   // authored
    const engine::Sprite* tabSelectOff = nullptr;  // authored
    int defaultIndex = 0;                          // authored
    int currentIndex = 0;

    // What opening the container does; by default RefreshTab().
    virtual void DefaultActionOnOpen() { RefreshTab(); }
    // Closes every page that is shown and shows the default one. Selectors are not touched.
    virtual void RefreshTab() {
        for (Tab* tab : tabs)
            if (tab->isActive()) tab->Close();
        currentIndex = defaultIndex;
        At(tabs, currentIndex)->Open();
    }
    // The selector buttons: another page replaces the current one and the selectors follow;
    // the page already shown is refreshed. OnSelectTab follows in both cases.
    void OpenTab(int tabIndex) {
        if (tabIndex == currentIndex) {
            At(tabs, tabIndex)->RefreshTab();
        } else {
            At(tabs, currentIndex)->Close();
            if (!tabSelects.empty()) At(tabSelects, currentIndex)->SetSprite(tabSelectOff);
            currentIndex = tabIndex;
            At(tabs, currentIndex)->Open();
            if (!tabSelects.empty()) At(tabSelects, currentIndex)->SetSprite(tabSelectOn);
        }
        OnSelectTab(tabIndex);
    }
    // The page at `tabIndex` if it is a T, else null.
    template <class T>
    T* GetTab(int tabIndex) const {
        if (tabIndex < 0 || tabIndex >= static_cast<int>(tabs.size())) return nullptr;
        return dynamic_cast<T*>(tabs[static_cast<std::size_t>(tabIndex)]);
    }

protected:
    virtual void OnSelectTab(int /*index*/) {}
    void InitTabs() {
        for (Tab* tab : tabs) tab->Init();
    }

private:
    template <class T>
    static T* At(const std::vector<T*>& list, int index) {
        assert(index >= 0 && index < static_cast<int>(list.size()) &&
               "a tab container needs a page (and a selector, if any) for every index it opens");
        return list[static_cast<std::size_t>(index)];
    }
};

}  // namespace lanesmith
