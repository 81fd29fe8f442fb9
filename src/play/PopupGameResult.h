#pragma once
// The result screen after a run: it counts up the map level reached, the best combo and
// the gold, adds the gold-rate bonus on top when there was one, offers a rewarded video
// that pays the run's gold once more, and every third counted showing (once the player
// has played `minTimeToShowAds` seconds in total) ends its count-up with an interstitial.
// Leaving goes back to the menus behind the loading curtain.
//
// While a count-up runs every interaction of the user interface is off, so neither the
// close button, the video button nor the back key act.
#include <string>

#include "platform/engine/Routine.h"
#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Button;
class Object;
class Text;
}  // namespace engine

class PopupGameResult : public Popup {
public:
    // Authored.
    engine::Text* text_header = nullptr;
    engine::Text* text_highestLevel = nullptr;
    engine::Text* text_bestCombo = nullptr;
    engine::Text* text_goldEarnLabel = nullptr;
    engine::Text* text_goldEarn = nullptr;
    float animTime = 0.8f;
    float animDelay = 0.25f;
    engine::Text* text_bonusGold = nullptr;
    engine::Object* object_videoButton = nullptr;
    engine::Object* object_bonusShow = nullptr;
    engine::Object* object_videoNotAvailable = nullptr;
    engine::Button* button_close = nullptr;
    double minTimeToShowAds = 180;

    void SetHeader(const std::string& header);
    void SetMultiply(int value);
    void SetGold(double baseGold, double realGold) {
        baseGoldEarn = baseGold;
        realGoldEarn = realGold;
    }
    void SetBestCombo(int value) { bestCombo = value; }
    void SetHighestLevel(int value) { highestLevel = value; }

    // Bound to the video button.
    void WatchVideo();
    // Leaves the result screen (close button and back key). Does nothing when the screen
    // is not open, so a repeated back key cannot run the way back twice.
    void ForceClose() override;

    int TimeAppear() const { return timeAppear; }
    int Multiply() const { return multiply; }
    double BaseGoldEarn() const { return baseGoldEarn; }
    double RealGoldEarn() const { return realGoldEarn; }
    bool IsCounting() const { return counting; }

    // The gold caption for a bonus of `multiply` percent.
    static std::string GoldCaption(int multiply);

protected:
    void OnPostShow() override;
    void OnDisable() override;

private:
    void ShowOffer(bool offer, bool bonusShown);
    engine::Routine CountUp();
    engine::Routine CountInt(engine::Text* label, int value);
    engine::Routine CountGold(engine::Text* label, double from, double delta, double final);
    engine::Routine BonusCountUp();
    static void ReturnToMenus();

    int timeAppear = 0;
    double baseGoldEarn = 0;
    double realGoldEarn = 0;
    int highestLevel = 0;
    int bestCombo = 0;
    int multiply = 100;
    bool counting = false;
};

}  // namespace lanesmith
