/*
 * Creates the PanelMainMenu_FetchData component under the UI root and connects it to the menu
 * panel, the settings popup and that popup's button caption. The panels and popups have to be
 * built first, because they are found by name among the children that exist at this moment.
 */
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Text.h"
#include "scenes/UITemplates.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelMainMenu_FetchData.h"
#include "screens/PopupSettings.h"

namespace lanesmith {

using engine::Object;

void BuildFetchData(Object* ui, Object* panelRoot, Object* popupRoot) {
    const engine::Config own =
        engine::Resources::LoadConfig("settings").Child("PanelMainMenu_FetchData");
    // Beside the panel and popup roots: active whichever panel or popup shows.
    auto* fetch = Object::Create("FetchData", ui)->AddComponent<PanelMainMenu_FetchData>();
    fetch->ip = own.String("ip");
    fetch->timeoutSeconds = own.Double("timeoutSeconds");
    const int maxBytes = own.Int("maxBodyBytes");
    // Writing the test as not above 0 also rejects NaN, which a plain <= 0 would let through. The
    // size is checked while still a signed int: cast first, -1 would become a huge limit.
    if (!(fetch->timeoutSeconds > 0) || maxBytes <= 0)
        throw engine::ConfigError(own.path() + ": timeoutSeconds and maxBodyBytes must be above 0");
    fetch->maxBodyBytes = static_cast<std::size_t>(maxBytes);
    if (Object* menu = panelRoot->FindChild("PanelMainMenu"))
        fetch->menu = menu->GetComponent<PanelMainMenu>();
    // A name that is not found skips its link without an error, so renaming one of these objects
    // silently leaves the caption or the popup unconnected.
    if (Object* settings = popupRoot->FindChild("PopupSettings")) {
        if (auto* popup = settings->GetComponent<PopupSettings>()) popup->fetchData = fetch;
        if (Object* window = settings->FindChild("Window"))
            if (Object* button = window->FindChild("UpdateGameData"))
                if (Object* label = button->FindChild("Label"))
                    fetch->text_caption = label->GetComponent<engine::Text>();
    }
}

}  // namespace lanesmith
