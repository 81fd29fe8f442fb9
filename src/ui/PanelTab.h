#pragma once
#include "ui/Panel.h"
#include "ui/TabContainer.h"

namespace lanesmith {

// A panel made of pages; opening it shows the default page.
class PanelTab : public TabContainer<Panel> {
public:
    void OnPostInit() override { InitTabs(); }
    void OnPostOpen() override { DefaultActionOnOpen(); }
};

}  // namespace lanesmith
