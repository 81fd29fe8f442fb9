#pragma once
#include "ui/Popup.h"
#include "ui/TabContainer.h"

namespace lanesmith {

// A popup made of pages; each showing shows the default page.
class PopupTab : public TabContainer<Popup> {
protected:
    void OnPostInit() override { InitTabs(); }
    void OnPostShow() override { DefaultActionOnOpen(); }
};

}  // namespace lanesmith
