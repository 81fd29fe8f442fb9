#pragma once
// The forge: the weapon, its next step up the ladder (enhance below +10, upgrade at +10),
// the step's price and chance, and the button that pays for one attempt. The rules of an
// attempt (its odds, what a failure costs) are ForgeOdds; this panel pays, counts and shows.
//
// An attempt has two moments. At the press the price is paid (the header's gold drops),
// the counters move, the outcome is drawn and the result popup is filled; the forging
// animation starts. At its completion the popup is shown, the weapon is written and the
// record saved. Between the two the saved record is the one from before the press, so a
// process that dies there loses nothing; the completion runs exactly once per attempt,
// however the animation ends (see AlchemyAnimation), and no second attempt starts while
// one is pending.
//
// At the maximum level the marker is shown, the price plate and both buttons are hidden,
// and the buttons are not interactable, so no press reaches ForgeWeapon there.
//
// The result popup's Ok lies over the forge button, so the taps of one quick burst close
// the result and then land on the forge. After a result closes, the buttons take no press
// until the pointer has rested (no press, nothing held) for `rearmDelay` seconds: one burst
// of taps pays for one attempt, however long it goes on.
#include "forge/ForgeOdds.h"
#include "ui/OrderedPanel.h"

namespace lanesmith {

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

class AlchemyAnimation;
class PopupAlchemyResult;
struct WeaponData;

class PanelAlchemy : public OrderedPanel {
public:
    // Authored.
    engine::Object* obj_attached = nullptr;  // may be absent
    engine::Text* text_weaponName = nullptr;
    engine::Text* text_chance = nullptr;
    engine::Text* text_gold = nullptr;
    engine::Object* obj_price = nullptr;  // the plate of text_gold, hidden at the maximum level
    engine::Text* text_damage = nullptr;  // damage now and after the step
    engine::Object* obj_button_enhance = nullptr;
    engine::Button* btn_enhance = nullptr;
    engine::Object* obj_button_upgrade = nullptr;
    engine::Button* btn_upgrade = nullptr;
    // The greyed look of each button, shown while it is not interactable; may be absent.
    engine::Object* obj_enhance_greyed = nullptr;
    engine::Object* obj_upgrade_greyed = nullptr;
    engine::Object* obj_maxLevel = nullptr;
    engine::Image* sword_sr = nullptr;
    AlchemyAnimation* alchemyAnimation = nullptr;
    float rearmDelay = 0;  // seconds of rest after a result closes before a press forges

    // The pending attempt.
    bool infoChange = false;
    int wpEnhance = 0;
    int wpGrade = 0;

    void OnPostInit() override;
    void OnPostOpen() override;
    void OnPreClose() override;

    void RefreshInfo();
    void LoadWeapon(int enhanceLevel, int gradeLevel);
    // Whether a press would forge: below the maximum level and enough gold for the step.
    bool CanDoAlchemyAction() const;
    // Both buttons: one paid attempt at the step the weapon offers.
    void ForgeWeapon();
    // A press on either button: ForgeWeapon, unless the taps that closed the last result
    // have not rested yet.
    void PressForgeButton();
    bool TakesForgePress() const { return armed_; }
    // The completion actions handed to the animation.
    void ShowSuccessPopup();
    void ShowFailPopup();

    // An attempt has been paid for and its completion has not run yet.
    bool HasPendingAttempt() const { return pending_; }

protected:
    void Update(float dt) override;

private:
    // The result popup's views for `attempt`, filled at the press and shown at completion.
    void FillResult(const ForgeOdds::Attempt& attempt, const WeaponData& cur,
                    const WeaponData& next);
    void CompleteAttempt(bool success);

    bool pending_ = false;
    // The result shown by the last completion, watched until it closes.
    PopupAlchemyResult* shownResult_ = nullptr;
    bool armed_ = true;
    double restingSince_ = 0;
};

}  // namespace lanesmith
