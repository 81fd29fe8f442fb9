/*
 * Builds the header shared by the panels: the top bar with its two counters and the settings
 * button, the bonus badge, and the navigation bar along the bottom. One ShareObject component ties
 * them together, holding the route from each mode to its panel, the counters' value labels, the
 * badge and the navigation buttons. A tap on a navigation button goes to that button's own
 * component, which carries the mode it stands for. Positions are fixed on a 720 by 1280 layout,
 * and the tuning supplies only the badge's movement and flash.
 */
#include <array>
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
#include "screens/PanelMainMenu.h"
#include "screens/PanelShop.h"
#include "screens/ShareObject.h"
#include "screens/ShareObject_ButtonNavigate.h"
#include "screens/ShareObject_UserBuff.h"

namespace lanesmith {

using namespace uibuild::shorthand;

namespace {

// Sized so that both counters fit beside the settings button: Damage runs from 22 to 294, Gold
// from 314 to 586, and the button starts at 608.
constexpr float kCounterWidth = 272;

// A pill with an icon, a small caption and a value; returns the value's label. The value
// stays on one line and shrinks rather than lose its unit: the widest short number
// ("1000.000MM") fits at the smallest size.
engine::Text* Counter(Object* bar, const char* name, float x, const char* icon,
                      const char* caption) {
    Object* pill = Box(bar, name, x, 46, kCounterWidth, 66);
    uibuild::AddImage(pill, "ui_bar_bg");
    ImageBox(pill, "Icon", icon, -10, -4, 74, 74);
    // The caption is a child of the bar, not of the pill, so its x is offset from the pill's own.
    // The value below is placed inside the pill, starting at 68 because the icon ends at 64.
    Label(bar, std::string(name) + "Caption", x + 70, 14, 180, 30, caption,
          {20, TextAnchor::MiddleLeft, uibuild::kGold, true});
    engine::Text* value = Label(pill, "Value", 68, 0, kCounterWidth - 76, 66, "0",
                                {34, TextAnchor::MiddleLeft, uibuild::kCream, true, true});
    value->SetWrap(false);
    value->SetMinFontSize(20);
    return value;
}

// One button of the navigation bar. The label is also used in the object's name, so "Home" gives
// "NavHome".
struct NavEntry {
    NavigateMode mode;
    const char* icon;
    const char* label;
};
constexpr std::array<NavEntry, 4> kNavigation = {{
    {NavigateMode::Home, "icon_home", "Home"},
    {NavigateMode::Alchemy, "icon_forge", "Forge"},
    {NavigateMode::Achievement, "icon_achievement", "Trophies"},
    {NavigateMode::Shop, "icon_shop", "Shop"},
}};

ShareObject_ButtonNavigate* NavButton(Object* bar, int index, const NavEntry& entry) {
    // Buttons are 170 wide with a gap of 8. Index 3 starts at 8 + 178 * 3 = 542 and ends at 712,
    // leaving 8 at the right edge; a fifth entry would start at 720, off the bar.
    const float x = 8 + 178.0f * static_cast<float>(index);
    Object* object = Box(bar, std::string("Nav") + entry.label, x, 18, 170, 138);
    auto* button = object->AddComponent<engine::Button>();
    uibuild::AddClickSound(button);
    auto* nav = object->AddComponent<ShareObject_ButtonNavigate>();
    nav->mode = entry.mode;
    button->AddClickListener([nav] { nav->OnClick(); });

    // The two looks fill the same box, one with the tab plate and a larger icon, the other plain
    // and dimmed. Neither is hidden here; the component gets both.
    Object* on = uibuild::Fill(object, "On");
    uibuild::AddImage(on, "ui_tab_active")->raycastTarget = false;
    ImageBox(on, "Icon", entry.icon, 41, 2, 88, 88);
    Label(on, "Label", 0, 88, 170, 44, entry.label,
          {26, TextAnchor::MiddleCenter, uibuild::kInk, true});
    Object* off = uibuild::Fill(object, "Off");
    ImageBox(off, "Icon", entry.icon, 49, 14, 72, 72, {1, 1, 1, 0.75f});
    Label(off, "Label", 0, 88, 170, 44, entry.label,
          {24, TextAnchor::MiddleCenter, {1, 0.93f, 0.8f, 0.8f}, false});
    nav->obj_toggleOn = on;
    nav->obj_toggleOff = off;
    return nav;
}

}  // namespace

void BuildHeader(Object* panelRoot, const engine::Config& tuning) {
    Object* object = uibuild::Fill(panelRoot, "ShareObject");
    auto* header = object->AddComponent<ShareObject>();
    // Each mode in kNavigation has its route here, so a new entry in that table needs a line here
    // too.
    header->Route<PanelMainMenu>(NavigateMode::Home);
    header->Route<PanelAlchemy>(NavigateMode::Alchemy);
    header->Route<PanelAchievement>(NavigateMode::Achievement);
    header->Route<PanelShop>(NavigateMode::Shop);

    Object* top = Box(object, "TopBar", 0, 0, 720, 150);
    uibuild::AddImage(top, "ui_header");
    header->text_damage = Counter(top, "Damage", 22, "weapon_03", "DAMAGE");
    header->text_gold = Counter(top, "Gold", 314, "gold_icon", "GOLD");
    engine::Button* settings = uibuild::ButtonBox(top, "ButtonSettings", "icon_settings", 608, 30,
                                                  92, 92, "", [header] { header->OpenSettings(); });
    settings->pressedColor = {0.8f, 0.7f, 0.5f, 1};

    // The bonus badge sits under the header at the far left, clear of every panel's title,
    // and slides in from off screen. Its plate is dark, so the gold percent and the blue
    // count of runs read on it.
    const engine::Config badgeTuning = tuning.Child("ShareObject_UserBuff");
    Object* badge = Box(object, "UserBuff", 8, 152, 138, 88);
    auto* buff = badge->AddComponent<ShareObject_UserBuff>();
    // Added before the plate so that the glow lies behind it and shows around its edges. It starts
    // fully clear, with an alpha of 0.
    buff->image_flash = ImageBox(badge, "Flash", "fx_glow", -40, -36, 160, 160, {1, 1, 1, 0});
    uibuild::AddImage(Box(badge, "Plate", 0, 0, 138, 88), "ui_bar_bg")->raycastTarget = false;
    ImageBox(badge, "Icon", "icon_buff", 6, 19, 50, 50);
    buff->text_content = Label(badge, "Content", 56, 4, 78, 80, "100%",
                               {24, TextAnchor::MiddleCenter, uibuild::kCream, true, true});
    buff->text_content->SetMinFontSize(16);
    buff->text_content->SetLineSpacing(0.9f);
    buff->target_In = uibuild::Vector3Of(badgeTuning, "target_In");
    buff->target_Out = uibuild::Vector3Of(badgeTuning, "target_Out");
    buff->lowestAlpha = badgeTuning.Float("lowestAlpha");
    buff->animMoveSpeed = badgeTuning.Float("animMoveSpeed");
    buff->animFlashSpeed = badgeTuning.Float("animFlashSpeed");
    header->buffUI = buff;

    Object* bar = Box(object, "NavigationBar", 0, 1120, 720, 160);
    uibuild::AddImage(bar, "ui_navbar");
    // The buttons are stored in table order, which is also their order from left to right.
    for (std::size_t i = 0; i < kNavigation.size(); ++i)
        header->shareObjects.push_back(NavButton(bar, static_cast<int>(i), kNavigation[i]));
}

}  // namespace lanesmith
