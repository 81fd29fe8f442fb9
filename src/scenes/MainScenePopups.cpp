/*
 * Builds the object trees of the game's popups under a shared root: the forge result, the dialog,
 * the settings, the tutorial, the level picker and the loading curtain. A builder attaches the
 * popup's component, lays out its widgets, and stores in the component's fields pointers to those
 * it must change later. Control comes back through button callbacks, which capture the raw
 * component pointer and so rely on the popup living as long as its buttons. Where one popup needs
 * another, it asks UISystem at the moment of the tap or call, so their build order doesn't matter.
 * Positions are relative to the parent box, with y growing downwards.
 */
#include <functional>
#include <string>
#include <vector>

#include "forge/PopupAlchemyResult.h"
#include "forge/PopupAlchemyResult_Fail.h"
#include "forge/PopupAlchemyResult_Success.h"
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "platform/render/Animator.h"
#include "play/GameplayLauncher.h"
#include "scenes/UIBuild.h"
#include "scenes/UITemplates.h"
#include "screens/PopupChooseLevel.h"
#include "screens/PopupLoading.h"
#include "screens/PopupSettings.h"
#include "screens/PopupTutorial.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {

using namespace uibuild::shorthand;

namespace {

// Body text with a margin of 56 on both sides, hence the 112 taken off the width: a 600 wide
// window leaves 488 for the text. It starts empty, and the caller keeps the returned pointer to
// fill it in.
engine::Text* Content(Object* window, float y, float w, float h) {
    engine::Text* text = Label(window, "Content", 56, y, w - 112, h, "",
                               {33, TextAnchor::MiddleCenter, uibuild::kInk});
    text->SetLineSpacing(1.1f);
    return text;
}

// Finds the caption by name: the button's own name plus "Label", so "ButtonConfirm" leads to
// "ButtonConfirmLabel". The result is dereferenced at once, so pass only a button that has such a
// child, and don't rename the button between building it and calling this.
engine::Text* ButtonLabel(engine::Button* button) {
    Object& object = button->gameObject();
    return object.FindChild(object.name() + "Label")->GetComponent<engine::Text>();
}

// The title of one view of a shared window, in its red band.
void ViewTitle(Object* view, float w, float h, const char* title) {
    // The band runs from 24/700 to 120/700 of the window's height, so it scales with the window: a
    // height of 760 gives about 26 to 130. The multiplication by h must come first to keep the
    // arithmetic in float, as 24 / 700 alone is integer division and gives 0.
    const float bandTop = h * 24 / 700, bandBottom = h * 120 / 700;
    Label(view, "Title", 40, bandTop, w - 80, bandBottom - bandTop, title,
          {42, TextAnchor::MiddleCenter, uibuild::kCream, true, true});
}

}  // namespace

// One window for both views, so that the close button stands in the same place after a
// success and after a failure.
void BuildPopupAlchemyResult(Object* popupRoot, const engine::Config& tuning) {
    constexpr float kW = 600, kH = 760;
    auto* result = uibuild::PopupFrame<PopupAlchemyResult>(popupRoot, "PopupAlchemyResult");
    result->inputDelay = tuning.Child("PopupAlchemyResult").Float("inputDelay");
    // No title slot is passed, because the two views bring their own titles through ViewTitle.
    Object* window = uibuild::Window(&result->gameObject(), "Window", kW, kH, nullptr);

    // Both views fill the same window and overlap, so only one may be active at a time. This one
    // stays active after the build and the failure view is switched off below.
    Object* successView = uibuild::Fill(window, "Success");
    auto* success = successView->AddComponent<PopupAlchemyResult_Success>();
    ViewTitle(successView, kW, kH, "Success!");
    ImageBox(successView, "Rays", "fx_glow", 110, 136, 380, 340, {1, 0.82f, 0.3f, 1});
    success->sr_weapon = ImageBox(successView, "Weapon", "weapon_01", 170, 166, 260, 260);
    // Weapon sprites with other proportions are fitted into the 260 by 260 box instead of being
    // stretched to it.
    success->sr_weapon->preserveAspect = true;
    ImageBox(successView, "StarLeft", "icon_star", 96, 176, 64, 64);
    ImageBox(successView, "StarRight", "icon_star", 446, 300, 52, 52);
    // The name takes y 440 to 500 and the damage 505 to 615, which leaves 25 above the Ok button
    // at 640. A taller text here would run into that button.
    success->text_newName = Label(successView, "NewName", 40, 440, kW - 80, 60, "",
                                  {40, TextAnchor::MiddleCenter, uibuild::kInk, true});
    success->text_newDamage = Label(successView, "NewDamage", 40, 505, kW - 80, 110, "",
                                    {32, TextAnchor::MiddleCenter, {0.16f, 0.42f, 0.2f, 1}, true});
    success->text_newDamage->SetLineSpacing(1.1f);
    result->success = success;

    Object* failView = uibuild::Fill(window, "Fail");
    auto* fail = failView->AddComponent<PopupAlchemyResult_Fail>();
    ViewTitle(failView, kW, kH, "Failed");
    ImageBox(failView, "Smoke", "fx_glow", 130, 156, 340, 300, {0.45f, 0.42f, 0.42f, 0.8f});
    // Same rectangle as the success view's weapon, so the weapon doesn't jump between the two
    // outcomes; the tint alone dulls it.
    fail->sr_weapon =
        ImageBox(failView, "Weapon", "weapon_01", 170, 166, 260, 260, {0.72f, 0.68f, 0.66f, 1});
    fail->sr_weapon->preserveAspect = true;
    ImageBox(failView, "Crack", "fx_slash", 190, 196, 220, 200, {0.3f, 0.22f, 0.18f, 0.85f});
    // The message ends at y 610, clear of the shared Ok button at 640.
    fail->text_log = Label(failView, "Log", 56, 450, kW - 112, 160, "",
                           {33, TextAnchor::MiddleCenter, {0.62f, 0.16f, 0.1f, 1}, true});
    fail->text_log->SetLineSpacing(1.1f);
    result->fail = fail;
    failView->SetActive(false);

    // Sits on the window and not on a view, so switching views leaves it alone. Only this button
    // is kept in btn_close; the corner cross has no pointer of its own, yet both go through
    // CloseByPlayer.
    result->btn_close = uibuild::ButtonBox(
        window, "ButtonClose", "ui_button_green", 170, 640, 260, 96, "Ok",
        [result] { result->CloseByPlayer(); }, 40);
    // Overhangs the window's corner by 16: 530 + 86 is 616 on a width of 600, and the top is at
    // -16.
    uibuild::ButtonBox(window, "Close", "icon_close", 530, -16, 86, 86, "",
                       [result] { result->CloseByPlayer(); });
    // When there is no tutorial popup to be found, the request is dropped silently and the result
    // popup carries on.
    result->checkShowTutorial = [](std::string_view key) {
        if (PopupTutorial* tutorial = UISystem::GetPopup<PopupTutorial>())
            tutorial->CheckShowTutorial(key);
    };
}

void BuildPopupDialog(Object* popupRoot, const engine::Config& /*tuning*/) {
    auto* dialog = uibuild::PopupFrame<PopupDialog>(popupRoot, "PopupDialog");
    Object* object = &dialog->gameObject();

    // Unlike the forge result, the two views have windows of their own, since their heights differ
    // (600 and 640). Which view shows isn't settled here: both are left as Fill made them.
    Object* confirmView = uibuild::Fill(object, "Confirmation");
    auto* confirm = confirmView->AddComponent<PopupDialog_Confirmation>();
    // Window writes the title's text object into the field whose address is passed, so the dialog
    // can set a new title each time it opens.
    Object* window = uibuild::Window(confirmView, "Window", 600, 600, &confirm->text_title);
    confirm->text_content = Content(window, 120, 600, 300);
    // The caption's text object is kept rather than the button, so the "Ok" given here can be
    // replaced later.
    confirm->text_confirmButton = ButtonLabel(uibuild::ButtonBox(
        window, "ButtonConfirm", "ui_button_green", 170, 450, 260, 96, "Ok",
        [confirm] { confirm->OnClick_Confirm(); }, 38));
    dialog->confirm = confirm;

    Object* optionsView = uibuild::Fill(object, "Options");
    auto* options = optionsView->AddComponent<PopupDialog_Options>();
    // The variable now points at the options window; whatever is added to the confirmation window
    // has to come before this line.
    window = uibuild::Window(optionsView, "Window", 600, 640, &options->text_title);
    options->text_content = Content(window, 120, 600, 330);
    // Two buttons of 240 with a gap of 20 fill the width evenly: 50 to 290 and 310 to 550, leaving
    // 50 at both edges of the 600.
    engine::Button* confirmButton = uibuild::ButtonBox(
        window, "ButtonConfirm", "ui_button_green", 50, 480, 240, 96, "Yes",
        [options] { options->OnClick_Confirm(); }, 38);
    engine::Button* cancelButton = uibuild::ButtonBox(
        window, "ButtonCancel", "ui_button_red", 310, 480, 240, 96, "No",
        [options] { options->OnClick_Cancel(); }, 38);
    options->text_confirmButton = ButtonLabel(confirmButton);
    options->text_cancelButton = ButtonLabel(cancelButton);
    // The buttons' images are kept beside the sprites below, so that the same two buttons can
    // change their look without being rebuilt.
    options->image_confirm = confirmButton->targetGraphic();
    options->image_cancel = cancelButton->targetGraphic();
    // The first pair matches the sprites the buttons were built with, green for confirm and red
    // for cancel. The second pair turns the colours round for a destructive choice: confirm
    // becomes red and cancel plain.
    options->sprite_confirm = uibuild::SpriteOf("ui_button_green");
    options->sprite_cancel = uibuild::SpriteOf("ui_button_red");
    options->sprite_destructiveConfirm = uibuild::SpriteOf("ui_button_red");
    options->sprite_plainCancel = uibuild::SpriteOf("ui_button");
    dialog->options = options;
}

namespace {

// One switch row of the settings: its emblem and a pill that reads ON or OFF.
void SwitchRow(Object* window, const char* name, float y, const char* caption, const char* iconOn,
               const char* iconOff, std::function<void()> toggle, Object** onLook,
               Object** offLook, int captionSize = 38) {
    // The whole row is the button, so a tap anywhere on it toggles, not just on the pill. Its
    // built-in caption is left empty because the row places its own beside the icon.
    engine::Button* row =
        uibuild::ButtonBox(window, name, "ui_row", 40, y, 520, 130, "", std::move(toggle));
    Object* object = &row->gameObject();
    Label(object, "Caption", 150, 0, 200, 126, caption,
          {captionSize, TextAnchor::MiddleLeft, uibuild::kInk, true});
    // The two looks use the same rectangles for icon, pill and state, so swapping them moves
    // nothing. Neither is hidden here; they go back through onLook and offLook, and whoever holds
    // those pointers has to keep just one active.
    Object* on = uibuild::Fill(object, "On");
    ImageBox(on, "Icon", iconOn, 22, 21, 84, 84);
    ImageBox(on, "Pill", "ui_button_green", 350, 30, 150, 66);
    Label(on, "State", 350, 30, 150, 60, "ON",
          {32, TextAnchor::MiddleCenter, engine::Color::White(), true, true});
    Object* off = uibuild::Fill(object, "Off");
    ImageBox(off, "Icon", iconOff, 22, 21, 84, 84);
    ImageBox(off, "Pill", "ui_button_gray", 350, 30, 150, 66);
    Label(off, "State", 350, 30, 150, 60, "OFF",
          {32, TextAnchor::MiddleCenter, {0.35f, 0.35f, 0.38f, 1}, true});
    *onLook = on;
    *offLook = off;
}

}  // namespace

void BuildPopupSettings(Object* popupRoot, const engine::Config& /*tuning*/) {
    auto* settings = uibuild::PopupFrame<PopupSettings>(popupRoot, "PopupSettings");
    // The title never changes, so the pointer is needed only for the SetText below and isn't
    // stored in the popup.
    engine::Text* title = nullptr;
    Object* window = uibuild::Window(&settings->gameObject(), "Window", 600, 900, &title);
    title->SetText("Settings");
    // Rows are 130 high and start 140 apart (172, 312, 452), which leaves a gap of 10. The last
    // ends at 582, so another row would need the two buttons below moved down.
    SwitchRow(
        window, "Music", 172, "Music", "icon_music_on", "icon_music_off",
        [settings] { settings->ToggleMusic(); }, &settings->object_music_on,
        &settings->object_music_off);
    SwitchRow(
        window, "Sound", 312, "Sound", "icon_sound_on", "icon_sound_off",
        [settings] { settings->ToggleSound(); }, &settings->object_sound_on,
        &settings->object_sound_off);
    // The caption breaks over two lines, so it is set at 32 instead of the default 38 to fit the
    // row.
    SwitchRow(
        window, "BatterySaver", 452, "Battery\nsaver", "icon_battery_saver",
        "icon_battery_full", [settings] { settings->ToggleBatterySaver(); },
        &settings->object_battery_on, &settings->object_battery_off, 32);

    // Captures nothing: the tutorial is looked up on each tap, and without one the tap does
    // nothing.
    engine::Button* howTo =
        uibuild::ButtonBox(window, "HowToPlay", "ui_button", 90, 612, 420, 100, "", [] {
            if (auto* tutorial = UISystem::GetPopup<PopupTutorial>())
                tutorial->ShowTutorialAbsolutely("intro_gameplay");
        });
    ImageBox(&howTo->gameObject(), "Icon", "icon_tutorial", 22, 14, 68, 68);
    // Starts at 96, just past the icon's right edge at 90, so the text is centred in the space
    // beside the icon and not across the whole button.
    Label(&howTo->gameObject(), "Label", 96, 0, 310, 92, "How to play",
          {34, TextAnchor::MiddleCenter, engine::Color::White(), true, true});

    engine::Button* update =
        uibuild::ButtonBox(window, "UpdateGameData", "ui_button", 90, 742, 420, 100, "",
                           [settings] { settings->UpdateGameData(); });
    ImageBox(&update->gameObject(), "Icon", "icon_update", 22, 14, 68, 68);
    // Same box as the label above, with a smaller size for the longer text.
    Label(&update->gameObject(), "Label", 96, 0, 310, 92, "Update game data",
          {28, TextAnchor::MiddleCenter, engine::Color::White(), true, true});

    uibuild::ButtonBox(window, "Close", "icon_close", 530, -16, 86, 86, "",
                       [settings] { settings->Close(); });
}

void BuildPopupTutorial(Object* popupRoot, const engine::Config& tuning) {
    auto* tutorial = uibuild::PopupFrame<PopupTutorial>(popupRoot, "PopupTutorial");
    // Window takes a slot for its title, but the pages carry their own, so this pointer is never
    // read.
    engine::Text* unusedTitle = nullptr;
    constexpr float kHeight = 1060;
    Object* window = uibuild::Window(&tutorial->gameObject(), "Window", 640, kHeight, &unusedTitle);
    // The same proportions as in ViewTitle: a height of 1060 puts the band at about 36 to 182.
    const float bandTop = kHeight * 24 / 700, bandBottom = kHeight * 120 / 700;

    const std::vector<engine::Config> pages = tuning.Child("PopupTutorial").Array("pages");
    // Every page is built up front, one over another in the same window, and hidden. With no pages
    // in the config the loop doesn't run and the list stays empty.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const engine::Config& page = pages[i];
        Object* object = uibuild::Fill(window, "Page_" + page.String("id"));
        Label(object, "Title", 40, bandTop, 560, bandBottom - bandTop, page.String("title"),
              {44, TextAnchor::MiddleCenter, uibuild::kCream, true, true});
        ImageBox(object, "Picture", page.String("image"), 100, 200, 440, 352);
        engine::Text* text = Label(object, "Text", 50, 566, 540, 300, page.String("text"),
                                   {25, TextAnchor::MiddleLeft, uibuild::kInk});
        text->SetLineSpacing(1.05f);
        // Counts from one in config order, so the first of three pages reads "1 / 3".
        engine::Text* pageNumber =
            Label(object, "PageNumber", 220, 872, 200, 32,
                  std::to_string(i + 1) + " / " + std::to_string(pages.size()),
                  {24, TextAnchor::MiddleCenter, {0.45f, 0.3f, 0.18f, 1}, true});
        object->SetActive(false);
        // Entries keep the config's order, so reordering the pages there reorders this list too.
        // The page number is stored separately from its page, so it can be hidden while the page
        // shows.
        tutorial->tutorials.push_back({page.String("id"), object, &pageNumber->gameObject()});
    }
    // The arrows belong to the window, not to a page, so one pair serves all the pages; the
    // argument is the step, -1 back and 1 forward.
    tutorial->button_previous =
        uibuild::ButtonBox(window, "Previous", "icon_arrow_left", 44, 906, 92, 92, "",
                           [tutorial] { tutorial->BrowsePage(-1); });
    tutorial->button_next = uibuild::ButtonBox(window, "Next", "icon_arrow_right", 504, 906, 92, 92,
                                               "", [tutorial] { tutorial->BrowsePage(1); });
    // No page that way: a faded arrow, plainly not a control.
    for (engine::Button* arrow : {tutorial->button_previous, tutorial->button_next})
        arrow->disabledColor = {0.55f, 0.55f, 0.55f, 0.35f};
    uibuild::ButtonBox(
        window, "GotIt", "ui_button_green", 200, 910, 240, 88, "Got it!",
        [tutorial] { tutorial->Close(); }, 36);
    uibuild::ButtonBox(window, "Close", "icon_close", 570, -16, 86, 86, "",
                       [tutorial] { tutorial->Close(); });
}

void BuildPopupChooseLevel(Object* popupRoot, const engine::Config& tuning) {
    auto* choose = uibuild::PopupFrame<PopupChooseLevel>(popupRoot, "PopupChooseLevel");
    choose->levelStep = tuning.Child("PopupChooseLevel").Int("levelStep");
    // The popup receives the launch as a function, so the tie to GameplayLauncher is made here.
    choose->startRun = [](int startLevel) { GameplayLauncher::StartRun(startLevel); };

    engine::Text* title = nullptr;
    Object* window = uibuild::Window(&choose->gameObject(), "Window", 600, 640, &title);
    title->SetText("Choose Level");
    Label(window, "Caption", 40, 140, 520, 60, "Start on map level",
          {32, TextAnchor::MiddleCenter, uibuild::kInk, true});

    // Children are placed relative to this box. Arrow, plate and arrow take 0 to 100, 120 to 360
    // and 380 to 480, and the arrows' y of 25 centres their 100 in the height of 150.
    Object* picker = Box(window, "Picker", 60, 220, 480, 150);
    choose->button_decrease = uibuild::ButtonBox(picker, "Decrease", "icon_arrow_left", 0, 25, 100,
                                                 100, "", [choose] { choose->DecreaseLevel(); });
    Object* plate = Box(picker, "Plate", 120, 0, 240, 150);
    uibuild::AddImage(plate, "ui_bar_bg");
    ImageBox(plate, "MapIcon", "map_icon_01", 16, 43, 64, 64);
    // Begins at 80, where the map icon ends (16 + 64), so a wide number can't be centred over the
    // icon.
    choose->text_level = Label(plate, "Level", 80, 0, 150, 150, "1",
                               {72, TextAnchor::MiddleCenter, uibuild::kGold, true, true});
    choose->button_increase =
        uibuild::ButtonBox(picker, "Increase", "icon_arrow_right", 380, 25, 100, 100, "",
                           [choose] { choose->IncreaseLevel(); });
    // This wording is fixed while the step comes from levelStep in the config, so keep the two in
    // agreement.
    Label(window, "Hint", 60, 380, 480, 70, "Every tenth map level you reached is open to you.",
          {26, TextAnchor::MiddleCenter, {0.45f, 0.3f, 0.18f, 1}});

    engine::Button* start = uibuild::ButtonBox(window, "ButtonStart", "ui_button_green", 150, 480,
                                               300, 110, "", [choose] { choose->PlayGame(); });
    ImageBox(&start->gameObject(), "Icon", "icon_play", 26, 19, 72, 72);
    Label(&start->gameObject(), "Label", 100, 0, 180, 102, "PLAY",
          {48, TextAnchor::MiddleCenter, engine::Color::White(), true, true});
    uibuild::ButtonBox(window, "Close", "icon_close", 530, -16, 86, 86, "",
                       [choose] { choose->Close(); });
}

void BuildPopupLoading(Object* popupRoot, const engine::Config& tuning) {
    const engine::Config own = tuning.Child("PopupLoading");
    // Made with Fill directly, without the PopupFrame helper the other popups use, as it has its
    // own curtain and no window.
    Object* object = uibuild::Fill(popupRoot, "PopupLoading");
    auto* loading = object->AddComponent<PopupLoading>();
    // A group on the root fades the curtain, glow, anvil and caption as one, so no child needs its
    // own alpha changed.
    loading->groupCanvas = object->AddComponent<engine::CanvasGroup>();
    loading->groupCanvas->SetAlpha(own.Float("startAlpha"));
    loading->bg_fadeIn_Time = own.Float("bg_fadeIn_Time");
    loading->bg_fadeOut_Time = own.Float("bg_fadeOut_Time");
    loading->anim_time = own.Float("anim_time");
    loading->final_wait_time = own.Float("final_wait_time");

    // The curtain itself is opaque; how much of the scene shows through depends on the group's
    // alpha alone.
    uibuild::AddImage(uibuild::Fill(object, "Curtain"), "ui_white", {0.12f, 0.07f, 0.04f, 1});
    // Wider than the screen on purpose of centring: -140 plus half of 1000 is 360, the same middle
    // as the outline and the spinner.
    ImageBox(object, "Warmth", "fx_glow", -140, 240, 1000, 800, {0.9f, 0.45f, 0.15f, 0.35f});
    loading->image_outline = ImageBox(object, "Outline", "fx_glow", 190, 400, 340, 340);

    // The animator is put on this box, so the anvil and the caption move together while the
    // outline, a sibling, stays still.
    Object* spinner = Box(object, "Animation", 210, 420, 300, 420);
    ImageBox(spinner, "Anvil", "icon_forge", 50, 30, 200, 200);
    Label(spinner, "Caption", 0, 260, 300, 70, "Loading...",
          {40, TextAnchor::MiddleCenter, uibuild::kGold, true, true});
    auto* animator = spinner->AddComponent<engine::Animator>();
    engine::AnimationState state;
    // Uses the popup's own constant, so that the name registered here and the one PopupLoading
    // knows can't drift apart.
    state.name = PopupLoading::kAnimationState;
    state.loop = true;
    // A squash at 0.18 (1.08 wide, 0.92 high) is followed by a stretch at 0.45 (0.96 by 1.06). The
    // last key repeats the first one's pose, so the loop restarts at 0.7 without a jump; change
    // the two together.
    state.keys = {
        {0.0f, {1, 1}, {0, 0}, engine::Color::White(), 1, engine::Ease::Linear},
        {0.18f, {1.08f, 0.92f}, {0, 10}, engine::Color::White(), 1, engine::Ease::In},
        {0.45f, {0.96f, 1.06f}, {0, -26}, engine::Color::White(), 1, engine::Ease::Out},
        {0.7f, {1, 1}, {0, 0}, engine::Color::White(), 1, engine::Ease::InOut},
    };
    animator->AddState(state);
    // Runs on real time, so the animation keeps moving even when game time is paused or slowed.
    animator->useUnscaledTime = true;
    loading->animator = animator;
}

}  // namespace lanesmith
