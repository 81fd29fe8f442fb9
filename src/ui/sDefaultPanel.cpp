/*
 * Hooks the panel's initialisation to the registry's default and current panel.
 */
#include "ui/sDefaultPanel.h"

#include "ui/UISystem.h"

namespace lanesmith {

void sDefaultPanel::OnPostInit() {
    UISystem::RegisterDefaultPanel(this);
}

}  // namespace lanesmith
