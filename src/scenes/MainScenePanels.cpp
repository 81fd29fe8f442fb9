#include <string>

#include "forge/PanelAlchemy.h"
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "scenes/UIBuild.h"
#include "scenes/UITemplates.h"
#include "screens/PanelAchievement.h"
#include "screens/PanelIntro.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelMainMenu_DeleteData.h"
#include "screens/PanelShop.h"
#include "ui/OrderedPanel.h"

namespace lanesmith {

using namespace uibuild::shorthand;

namespace {

// The panel's object: full screen, its backdrop, a soft shade at top and bottom where the
// header and the navigation bar sit, and its title. `T` is the panel's class.
template <class T>
T* PanelFrame(Object* panelRoot, const engine::Config& tuning, const char* name) {
    const engine::Config own = tuning.Child(name);
    Object* object = uibuild::Fill(panelRoot, name);
    auto* panel = object->AddComponent<T>();
    if constexpr (std::is_base_of_v<OrderedPanel, T>) panel->orderNumb = own.Int("orderNumb");
    panel->isDefault = tuning.Child("UIInvoker").String("defaultPanel") == name;

    uibuild::AddImage(uibuild::Fill(object, "Backdrop"), own.String("background"));
    ImageBox(object, "ShadeTop", "ui_white", 0, 0, 720, 320, {0.05f, 0.03f, 0.02f, 0.35f});
    ImageBox(object, "ShadeBottom", "ui_white", 0, 1000, 720, 280, {0.05f, 0.03f, 0.02f, 0.3f});
    Label(object, "Title", 0, 176, 720, 110, own.String("title"),
          {72, TextAnchor::MiddleCenter, uibuild::kCream, true, true});
    return panel;
}

// What a panel shows until its own content is built: a card with its emblem and a line.
void PlaceholderCard(Object* panel, const char* icon, const char* line) {
    Object* card = Box(panel, "Card", 110, 420, 500, 500);
    uibuild::AddImage(card, "ui_panel");
    ImageBox(card, "Glow", "fx_glow", 90, 40, 320, 320, {1, 0.86f, 0.5f, 0.8f});
    ImageBox(card, "Emblem", icon, 150, 100, 200, 200);
    Label(card, "Line", 40, 340, 420, 120, line, {30, TextAnchor::MiddleCenter, uibuild::kInk});
}

}  // namespace

void BuildPanelIntro(Object* panelRoot, const engine::Config& tuning) {
    PanelIntro* intro = PanelFrame<PanelIntro>(panelRoot, tuning, "PanelIntro");
    PlaceholderCard(&intro->gameObject(), "weapon_10", "Tap. Forge. Climb.");
}

void BuildPanelMainMenu(Object* panelRoot, const engine::Config& tuning) {
    auto* menu = PanelFrame<PanelMainMenu>(panelRoot, tuning, "PanelMainMenu");
    Object* panel = &menu->gameObject();

    ImageBox(panel, "WeaponGlow", "fx_glow", 160, 330, 400, 400, {1, 0.85f, 0.45f, 0.9f});
    menu->sr_weapon = ImageBox(panel, "Weapon", "weapon_01", 210, 380, 300, 300);
    menu->sr_weapon->preserveAspect = true;

    Object* ribbon = Box(panel, "WeaponRibbon", 150, 700, 420, 84);
    uibuild::AddImage(ribbon, "ui_tab_active");
    menu->text_weaponName = Label(ribbon, "WeaponName", 0, 0, 420, 80, "",
                                  {36, TextAnchor::MiddleCenter, uibuild::kInk, true});

    Object* best = Box(panel, "BestMap", 210, 800, 300, 70);
    uibuild::AddImage(best, "ui_bar_bg");
    ImageBox(best, "MapIcon", "map_icon_01", 6, 3, 64, 64);
    Label(best, "Caption", 80, 0, 140, 70, "Best map",
          {26, TextAnchor::MiddleLeft, uibuild::kCream, true});
    menu->text_highestLevel = Label(best, "HighestLevel", 210, 0, 80, 70, "0",
                                    {34, TextAnchor::MiddleCenter, uibuild::kGold, true});

    engine::Button* play = uibuild::ButtonBox(panel, "ButtonPlay", "ui_button_green", 190, 900, 340,
                                              116, "", [menu] { menu->PlayGame(); });
    Object* playObject = &play->gameObject();
    ImageBox(playObject, "Icon", "icon_play", 34, 20, 76, 76);
    Label(playObject, "Label", 110, 0, 200, 108, "PLAY",
          {52, TextAnchor::MiddleCenter, engine::Color::White(), true, true});
    menu->object_buttonPlay = playObject;

    auto* deleteData = panel->AddComponent<PanelMainMenu_DeleteData>();
    deleteData->menu = menu;
    uibuild::ButtonBox(
        panel, "ButtonStartOver", "ui_button_red", 534, 1040, 170, 60, "Start over",
        [deleteData] { deleteData->DeleteAllData(); }, 24);
}

void BuildPanelAlchemy(Object* panelRoot, const engine::Config& tuning) {
    BuildForge(PanelFrame<PanelAlchemy>(panelRoot, tuning, "PanelAlchemy"), tuning);
}

void BuildPanelAchievement(Object* panelRoot, const engine::Config& tuning) {
    auto* achievements = PanelFrame<PanelAchievement>(panelRoot, tuning, "PanelAchievement");
    PlaceholderCard(&achievements->gameObject(), "icon_achievement", "Deeds worth a trophy.");
}

void BuildPanelShop(Object* panelRoot, const engine::Config& tuning) {
    auto* shop = PanelFrame<PanelShop>(panelRoot, tuning, "PanelShop");
    PlaceholderCard(&shop->gameObject(), "icon_shop", "Bonuses for the bold.");
}

}  // namespace lanesmith
