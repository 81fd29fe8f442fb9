#pragma once
// The shop of the navigation bar: a gold-rate bonus (a percent of the gold a run earns,
// for a number of games) for watching a rewarded video. After a reward the offer cools
// down for `videoAdsCooldownTime` seconds of play time, counted by the tracking counter
// `totalPlayedTimeKey`; the moment it opens again is kept in the record
// (UserExtra::NextVideoAdsTime), so it survives restarts.
//
// The offer's look is checked every 30th frame while the panel shows (and at once on
// opening and after a reward), so it can lag the true state by up to 29 frames. Taking
// the offer asks first when it would replace an active bonus of another percent.
//
// Besides the offer unit the panel keeps three texts current with each check: what the
// offer gives, the bonus in force, and while the offer is closed, when it comes back.
#include <string>

#include "ui/OrderedPanel.h"

namespace lanesmith {

namespace engine {
class Text;
}
class PanelShop_OfferUnit;

class PanelShop : public OrderedPanel {
public:
    std::string videoAdsId = "videoads";
    PanelShop_OfferUnit* videoAds = nullptr;  // authored
    std::string totalPlayedTimeKey;           // authored: the play-time counter, in seconds
    int videoAdsMultiply = 100;               // authored: percent granted (100: no bonus)
    int videoAdsTimes = 0;                    // authored: games the bonus lasts
    float videoAdsCooldownTime = 0;           // authored: seconds of play between rewards

    engine::Text* text_offer = nullptr;     // authored, rich text: what the video gives
    engine::Text* text_current = nullptr;   // authored, rich text: the bonus in force
    engine::Text* text_cooldown = nullptr;  // authored: why the offer is closed, and until when

    void OnPostInit() override;
    void OnPostOpen() override;

    // Shows the offer's active look when a video is ready and the cooldown has passed.
    void CheckVideoAds();
    // True while the offer shows its active look (what the player sees, not re-checked).
    bool IsVideoOfferActive() const;
    // The offer's click: takes it at once, or asks first when it would replace an active
    // bonus of another percent.
    void Purchase(const std::string& id);
    // Logs the choice and starts the video of `id` when one is ready.
    void ForcePurchase(const std::string& id);
    // The video's reward: grants the bonus, tells the player, restarts the cooldown, saves.
    void PanelShop_onAdComplete();

protected:
    void Update(float dt) override;

private:
    double PlayedTime() const;
    void RefreshTexts(bool active);
};

}  // namespace lanesmith
