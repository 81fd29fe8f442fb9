/*
 * Builds a small forge scene by hand and drives it frame by frame. The constructor creates the
 * popup and the panel with its animation, fills in their fields, initialises them and opens the
 * panel. A test then usually sets level and gold, scripts the random draws, presses the button by
 * click or direct call, and steps until the animation hides itself. Results are read from the
 * player's stats, the widgets and the saved record. Draws have to be scripted before the press,
 * because the outcome is decided there.
 */
#pragma once
// The forge panel, its animation and its result popup built the way the main scene builds
// them, over the screens' fixture, with short exact timings. Clicks go through the GUI in
// layout units; random draws can be scripted (unit values, see engine::Random).
#include <filesystem>
#include <string>
#include <vector>

#include "forge/AlchemyAnimation.h"
#include "forge/PanelAlchemy.h"
#include "forge/PopupAlchemyResult.h"
#include "forge/PopupAlchemyResult_Fail.h"
#include "forge/PopupAlchemyResult_Success.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "platform/gui/Widgets.h"
#include "platform/render/ParticleEmitter.h"
#include "screens/ScreensTestSupport.h"

namespace lanesmith::testing {

// The button listeners and the tutorial hook capture this, so the fixture has to stay where it was
// constructed for as long as its objects can be clicked.
class ForgeFixture : public ScreensFixture {
public:
    // Where the forge button and the popup's close button are in this fixture.
    static constexpr engine::Vector2 kForgeButton{360, 950};
    // Both points are the middle of the rectangles given to Placed: 260 + 200 / 2 = 360 across,
    // 900 + 100 / 2 = 950 and 1050 + 100 / 2 = 1100 down. Moving a button means moving its point
    // too.
    static constexpr engine::Vector2 kCloseButton{360, 1100};

    // Passing the same directory to a second fixture lets a test read back what the first one
    // saved, as after a restart. Both hierarchies are complete before either Init runs, and the
    // panel opens only after both.
    explicit ForgeFixture(std::filesystem::path dataDir = {}) : ScreensFixture(std::move(dataDir)) {
        BuildPopup();
        BuildPanel();
        panel->Init();
        popup->Init();
        panel->Open(true);
        h.Step();
    }

    // Changes the player in memory only; a test that needs this state in the saved record has to
    // save it itself. The refresh is needed because the panel does not follow the stats by itself.
    void SetWeapon(int grade, int enhance, double gold) {
        // This call takes the enhance level first and the grade second, the reverse of SetWeapon's
        // own order. Both are integers, so a swap would compile unnoticed.
        Stats().Progress().SetWeaponProgress(enhance, grade);
        Stats().Wallet().SetGold(gold);
        panel->RefreshInfo();
    }
    // Press and release are queued together and handled within the single step, so the effect can
    // be checked as soon as this returns.
    void Click(engine::Vector2 at) {
        engine::Input::Inject({engine::InputEventType::PointerDown, engine::Key::Unknown, at});
        engine::Input::Inject({engine::InputEventType::PointerUp, engine::Key::Unknown, at});
        h.Step();
    }
    // The release lands in the corner, outside the buttons' rectangles, so it ends a press without
    // clicking one of them.
    void Release() {
        engine::Input::Inject({engine::InputEventType::PointerUp, engine::Key::Unknown, {5, 5}});
        h.Step();
    }
    // Steps until the animation has ended (hidden), at most `seconds`.
    void FinishAnimation(double seconds = 5) {
        // The limit is in frames at 60 per second, so the default is 300. Running out of frames is
        // not reported here; the caller's next checks have to notice it. The animation times set
        // in BuildPanel add up to 0.65 seconds, far below the limit.
        h.StepUntil([this] { return !animation->gameObject().activeSelf(); },
                    static_cast<int>(seconds * 60));
    }
    // Returns the stored text unparsed, or an empty string if there is none. Tests compare two
    // such texts to learn whether anything was written between them.
    std::string SavedRecord() const { return engine::Prefs::GetString("##rivet_ore##", ""); }
    double Counter(std::string_view key) { return Stats().Tracking().GetValue(key); }

    // Set by the Build functions and never deleted by the fixture.
    PanelAlchemy* panel = nullptr;
    AlchemyAnimation* animation = nullptr;
    PopupAlchemyResult* popup = nullptr;
    // Keys in the order they were asked for, copied into strings so that they outlive the views
    // passed to the hook.
    std::vector<std::string> tutorialsAsked;

private:
    static engine::Object* Placed(engine::Object* parent, const char* name, float x, float y,
                                  float w, float hgt) {
        return engine::CreatePlacedChild(parent, name, x, y, w, hgt);
    }
    static engine::Text* Label(engine::Object* parent, const char* name) {
        return Placed(parent, name, 0, 0, 10, 10)->AddComponent<engine::Text>();
    }
    // Both forge buttons get this same rectangle and action, so a click at kForgeButton reaches
    // whichever one the panel currently shows.
    engine::Button* ForgeButton(engine::Object* parent, const char* name) {
        engine::Object* object = Placed(parent, name, 260, 900, 200, 100);
        engine::AttachImage(object, nullptr, engine::Color::White(), true);
        auto* button = object->AddComponent<engine::Button>();
        button->AddClickListener([this] { panel->ForgeWeapon(); });
        return button;
    }
    void BuildPanel() {
        engine::Object* object = engine::CreateStretchedChild(panelRoot, "PanelAlchemy");
        panel = object->AddComponent<PanelAlchemy>();
        panel->text_weaponName = Label(object, "WeaponName");
        panel->text_chance = Label(object, "Chance");
        panel->obj_price = Placed(object, "Price", 0, 0, 10, 10);
        // A child of the price object, so hiding the price at the maximum level hides this label
        // with it.
        panel->text_gold = Label(panel->obj_price, "Gold");
        panel->text_damage = Label(object, "Damage");
        panel->btn_enhance = ForgeButton(object, "Enhance");
        panel->obj_button_enhance = &panel->btn_enhance->gameObject();
        panel->btn_upgrade = ForgeButton(object, "Upgrade");
        panel->obj_button_upgrade = &panel->btn_upgrade->gameObject();
        panel->obj_enhance_greyed = Placed(panel->obj_button_enhance, "Greyed", 0, 0, 10, 10);
        panel->obj_upgrade_greyed = Placed(panel->obj_button_upgrade, "Greyed", 0, 0, 10, 10);
        panel->obj_maxLevel = Placed(object, "MaxLevel", 0, 0, 10, 10);
        panel->sword_sr = Placed(object, "Sword", 0, 0, 10, 10)->AddComponent<engine::Image>();

        // Stretched over the whole panel and created after the buttons, so it covers them while it
        // plays.
        engine::Object* anim = engine::CreateStretchedChild(object, "AlchemyAnimation");
        animation = anim->AddComponent<AlchemyAnimation>();
        animation->sr_background = engine::AttachImage(engine::CreateStretchedChild(anim, "Bg"),
                                                       nullptr, engine::Color::Black(), true);
        engine::Object* weapon = Placed(anim, "Weapon", 300, 300, 100, 100);
        animation->wpTf = weapon;
        animation->sr_weapon = weapon->AddComponent<engine::Image>();
        animation->shake_Particle =
            Placed(anim, "Sparks", 0, 0, 1, 1)->AddComponent<engine::ParticleEmitter>();
        animation->sr_foreground = engine::AttachImage(engine::CreateStretchedChild(anim, "Fg"),
                                                       nullptr, engine::Color::White(), true);
        animation->position_original = {0, 0, 0};
        animation->position_target = {0, 200, 0};
        animation->scale_target = {2, 2, 1};
        animation->move_time = 0.1f;
        animation->shake_delay = 0.05f;
        animation->shake_time = 0.2f;
        animation->shake_random_val_original = 1;
        animation->shake_random_val_target = 5;
        animation->wp_flash_time = 0.1f;
        animation->fg_flash_time_in = 0.05f;
        animation->fg_flash_time_out = 0.1f;
        animation->final_delay = 0.05f;
        panel->alchemyAnimation = animation;
    }
    void BuildPopup() {
        engine::Object* object = engine::CreateStretchedChild(popupRoot, "PopupAlchemyResult");
        popup = object->AddComponent<PopupAlchemyResult>();
        engine::Object* successView = engine::CreateStretchedChild(object, "Success");
        popup->success = successView->AddComponent<PopupAlchemyResult_Success>();
        popup->success->sr_weapon = successView->AddComponent<engine::Image>();
        popup->success->text_newName = Label(successView, "NewName");
        popup->success->text_newDamage = Label(successView, "NewDamage");
        engine::Object* failView = engine::CreateStretchedChild(object, "Fail");
        popup->fail = failView->AddComponent<PopupAlchemyResult_Fail>();
        popup->fail->sr_weapon = failView->AddComponent<engine::Image>();
        popup->fail->text_log = Label(failView, "Log");
        engine::Object* close = Placed(object, "Close", 260, 1050, 200, 100);
        engine::AttachImage(close, nullptr, engine::Color::White(), true);
        popup->btn_close = close->AddComponent<engine::Button>();
        // Goes through CloseByPlayer, the path that respects the popup's input delay.
        popup->btn_close->AddClickListener([this] { popup->CloseByPlayer(); });
        // Records the request instead of starting a tutorial, so tests can check which key was
        // asked for and how often.
        popup->checkShowTutorial = [this](std::string_view key) {
            tutorialsAsked.emplace_back(key);
        };
    }
};

}  // namespace lanesmith::testing
