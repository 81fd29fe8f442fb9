#include <string>
#include <vector>

#include "forge/PanelAlchemy.h"
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/ScrollView.h"
#include "platform/gui/Text.h"
#include "scenes/UIBuild.h"
#include "scenes/UITemplates.h"
#include "screens/PanelAchievement.h"
#include "screens/PanelAchievement_AchievementUnit.h"
#include "screens/PanelAchievement_AchievementUnitFactory.h"
#include "screens/PanelIntro.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelMainMenu_DeleteData.h"
#include "screens/PanelShop.h"
#include "screens/PanelShop_OfferUnit.h"
#include "screens/PopupLeaderboard.h"
#include "ui/OrderedPanel.h"
#include "ui/UISystem.h"

namespace lanesmith {

using namespace uibuild::shorthand;

namespace {

// Where a panel's title sits: by default centred under the header. A panel whose title is
// long enough to meet the header's bonus badge (on the left, down to y 244) sets it lower.
struct TitleBox {
    float y = 176, height = 110;
    int size = 72;
};

// The panel's object: full screen, its backdrop, a soft shade at top and bottom where the
// header and the navigation bar sit, and its title. `T` is the panel's class.
template <class T>
T* PanelFrame(Object* panelRoot, const engine::Config& tuning, const char* name,
              TitleBox title = {}) {
    const engine::Config own = tuning.Child(name);
    Object* object = uibuild::Fill(panelRoot, name);
    auto* panel = object->AddComponent<T>();
    if constexpr (std::is_base_of_v<OrderedPanel, T>) panel->orderNumb = own.Int("orderNumb");
    panel->isDefault = tuning.Child("UIInvoker").String("defaultPanel") == name;

    uibuild::AddImage(uibuild::Fill(object, "Backdrop"), own.String("background"));
    ImageBox(object, "ShadeTop", "ui_white", 0, 0, 720, 320, {0.05f, 0.03f, 0.02f, 0.35f});
    ImageBox(object, "ShadeBottom", "ui_white", 0, 1000, 720, 280, {0.05f, 0.03f, 0.02f, 0.3f});
    Label(object, "Title", 0, title.y, 720, title.height, own.String("title"),
          {title.size, TextAnchor::MiddleCenter, uibuild::kCream, true, true});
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

    const engine::Config own = tuning.Child("PanelMainMenu");
    menu->minPlayedTimeToShowRate = own.Double("minPlayedTimeToShowRate");
    menu->androidURL = own.String("androidURL");
    // The forge panel is built after the menu: look it up when asked.
    menu->canDoAlchemyAction = [] {
        auto* forge = UISystem::GetPanel<PanelAlchemy>();
        return forge && forge->CanDoAlchemyAction();
    };
    // The leaderboard popup is built after the panels, and always with them.
    menu->showLeaderboard = [] { UISystem::ShowPopup<PopupLeaderboard>(); };

    engine::Button* play = uibuild::ButtonBox(panel, "ButtonPlay", "ui_button_green", 190, 900, 340,
                                              116, "", [menu] { menu->PlayGame(); });
    Object* playObject = &play->gameObject();
    ImageBox(playObject, "Icon", "icon_play", 34, 20, 76, 76);
    Label(playObject, "Label", 110, 0, 200, 108, "PLAY",
          {52, TextAnchor::MiddleCenter, engine::Color::White(), true, true});
    menu->object_buttonPlay = playObject;

    // In the play button's place while resting from poison: the time left on it.
    engine::Button* locked =
        uibuild::ButtonBox(panel, "ButtonPlayLocked", "ui_button_gray", 190, 900, 340, 116, "",
                           [menu] { menu->PlayGame_Locked(); });
    Object* lockedObject = &locked->gameObject();
    ImageBox(lockedObject, "Icon", "icon_play_locked", 34, 20, 76, 76);
    Label(lockedObject, "Caption", 116, 10, 200, 40, "RESTING",
          {26, TextAnchor::MiddleCenter, {0.93f, 0.9f, 0.95f, 1}, true, true});
    menu->text_time = Label(lockedObject, "Time", 116, 44, 200, 56, "00:00",
                            {44, TextAnchor::MiddleCenter, engine::Color::White(), true, true});
    menu->text_time->SetMinFontSize(26);  // "hh:mm:ss" narrows rather than runs off
    lockedObject->SetActive(false);
    menu->object_buttonPlay_locked = lockedObject;

    engine::Button* leaderboard =
        uibuild::ButtonBox(panel, "ButtonLeaderboard", "ui_button", 560, 792, 86, 86, "",
                           [menu] { menu->ShowLeaderboard(); });
    ImageBox(&leaderboard->gameObject(), "Icon", "icon_leaderboard", 13, 10, 60, 60);
    leaderboard->gameObject().SetActive(false);
    menu->object_buttonLeaderboard = &leaderboard->gameObject();

    engine::Button* save = uibuild::ButtonBox(
        panel, "ButtonSave", "ui_button", 16, 1040, 150, 60, "Save", [menu] { menu->SaveGames(); },
        24);
    if (Object* caption = save->gameObject().FindChild("ButtonSaveLabel"))
        menu->text_save = caption->GetComponent<engine::Text>();

    auto* deleteData = panel->AddComponent<PanelMainMenu_DeleteData>();
    deleteData->menu = menu;
    uibuild::ButtonBox(
        panel, "ButtonStartOver", "ui_button_red", 534, 1040, 170, 60, "Start over",
        [deleteData] { deleteData->DeleteAllData(); }, 24);
}

void BuildPanelAlchemy(Object* panelRoot, const engine::Config& tuning) {
    BuildForge(PanelFrame<PanelAlchemy>(panelRoot, tuning, "PanelAlchemy"), tuning);
}

namespace {

// The achievements list's row: its plate, trophy, label, goal, progress bar with its
// figures, and the check mark of a finished achievement. Built hidden, as pooled rows are.
Object* AchievementRow(Object* parent, float width, float height) {
    Object* row = Box(parent, "AchievementUnit", 0, 0, width, height);
    row->SetActive(false);
    auto* unit = row->AddComponent<PanelAchievement_AchievementUnit>();
    uibuild::AddImage(row, "ui_row");  // takes the touch, so a drag can start anywhere on it
    ImageBox(row, "Trophy", "icon_achievement", 22, 33, 84, 84);
    unit->text_acLabel = Label(row, "Label", 132, 14, width - 150, 46, "",
                               {30, TextAnchor::MiddleLeft, uibuild::kInk, true});
    // The goal has the whole line; a long one shrinks rather than runs off the plate.
    unit->text_acDescription = Label(row, "Description", 132, 60, width - 152, 38, "",
                                     {24, TextAnchor::MiddleLeft, {0.42f, 0.3f, 0.2f, 1}});
    unit->text_acDescription->SetMinFontSize(18);
    // The figures stand at the bar's end, beside it: on the bar they would stand on its gold
    // fill and its dark back by turns, and on the goal's line they would run into the goal.
    constexpr float kFiguresWidth = 236;
    unit->text_progress = Label(row, "Progress", width - 20 - kFiguresWidth, 100, kFiguresWidth,
                                36, "", {24, TextAnchor::MiddleRight, uibuild::kInk, true});
    unit->text_progress->SetMinFontSize(16);
    const float barWidth = width - 152 - kFiguresWidth - 8;
    ImageBox(row, "BarBack", "ui_bar_bg", 130, 104, barWidth, 28);
    unit->image_progress = ImageBox(row, "BarFill", "ui_bar_fill", 134, 108, barWidth - 8, 20);
    // A finished achievement: a check on the corner of its trophy.
    unit->obj_complete = Box(row, "Complete", 78, 82, 56, 56);
    ImageBox(unit->obj_complete, "Check", "icon_check", 0, 0, 56, 56);
    unit->obj_complete->SetActive(false);
    return row;
}

}  // namespace

void BuildPanelAchievement(Object* panelRoot, const engine::Config& tuning) {
    auto* achievements =
        PanelFrame<PanelAchievement>(panelRoot, tuning, "PanelAchievement", {238, 84, 60});
    const engine::Config own = tuning.Child("PanelAchievement");
    const std::vector<float> area = own.Floats("listArea");
    if (area.size() != 4)
        throw engine::ConfigError(own.path() + ".listArea must hold x, y, width and height");
    engine::ScrollView* list = engine::ScrollView::Create(&achievements->gameObject(), "List",
                                                          area[0], area[1], area[2], area[3]);
    list->deceleration = own.Float("deceleration");
    list->wheelStep = own.Float("wheelStep");
    achievements->scrollView = list;
    achievements->rowPitch = own.Float("rowPitch");
    achievements->listPadding = own.Float("listPadding");

    auto* factory =
        achievements->gameObject().AddComponent<PanelAchievement_AchievementUnitFactory>();
    factory->root = list->content();
    factory->preloadInstance = own.Int("preloadInstance");
    const float rowWidth = area[2], rowHeight = own.Float("rowHeight");
    factory->instanceTemplate = [rowWidth, rowHeight](Object* parent) {
        return AchievementRow(parent, rowWidth, rowHeight);
    };
    achievements->factory = factory;
}

namespace {

// The offer's card: what the video gives, its two looks (the watch button, or the closed
// button with the reason and the time left) and the bonus in force.
void ShopOfferCard(PanelShop* shop) {
    Object* card = Box(&shop->gameObject(), "OfferCard", 80, 320, 560, 700);
    uibuild::AddImage(card, "ui_panel");
    Label(card, "Heading", 40, 44, 480, 60, "Gold Bonus",
          {44, TextAnchor::MiddleCenter, uibuild::kInk, true});
    ImageBox(card, "Glow", "fx_glow", 110, 90, 340, 260, {1, 0.86f, 0.5f, 0.9f});
    ImageBox(card, "Emblem", "icon_buff", 190, 110, 180, 180);
    shop->text_offer = Label(card, "Offer", 40, 300, 480, 130, "",
                             {38, TextAnchor::MiddleCenter, uibuild::kInk, true});
    shop->text_offer->SetLineSpacing(1.1f);

    auto* offer = card->AddComponent<PanelShop_OfferUnit>();
    Object* enable = uibuild::Fill(card, "Enable");
    engine::Button* watch = uibuild::ButtonBox(enable, "ButtonWatch", "ui_button_green", 90, 450,
                                               380, 110, "", [offer] { offer->OnClick(); });
    ImageBox(&watch->gameObject(), "Icon", "icon_video", 40, 17, 76, 76);
    Label(&watch->gameObject(), "Label", 120, 0, 230, 102, "WATCH",
          {46, TextAnchor::MiddleCenter, engine::Color::White(), true, true});
    Label(enable, "Hint", 40, 566, 480, 40, "A short video earns the bonus",
          {24, TextAnchor::MiddleCenter, {0.42f, 0.3f, 0.2f, 1}});
    offer->object_enable = enable;

    Object* disable = uibuild::Fill(card, "Disable");
    ImageBox(disable, "Closed", "ui_button_gray", 70, 450, 420, 110);
    ImageBox(disable, "Lock", "icon_lock", 94, 469, 64, 64);
    shop->text_cooldown = Label(disable, "Cooldown", 164, 452, 310, 98, "",
                                {27, TextAnchor::MiddleCenter, {0.3f, 0.3f, 0.34f, 1}, true});
    disable->SetActive(false);
    offer->object_disable = disable;
    shop->videoAds = offer;

    shop->text_current =
        Label(card, "Current", 40, 612, 480, 50, "", {26, TextAnchor::MiddleCenter, uibuild::kInk});
}

}  // namespace

void BuildPanelShop(Object* panelRoot, const engine::Config& tuning) {
    auto* shop = PanelFrame<PanelShop>(panelRoot, tuning, "PanelShop");
    const engine::Config own = tuning.Child("PanelShop");
    shop->totalPlayedTimeKey = own.String("totalPlayedTimeKey");
    shop->videoAdsMultiply = own.Int("videoAdsMultiply");
    shop->videoAdsTimes = own.Int("videoAdsTimes");
    shop->videoAdsCooldownTime = own.Float("videoAdsCooldownTime");
    ShopOfferCard(shop);
}

}  // namespace lanesmith
