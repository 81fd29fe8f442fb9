/*
 * Draws simulated ads as two trees of engine objects, one full-screen and one for the banner
 * strip, and turns presses into calls on the ad network. Refresh builds both trees when there is
 * first something to show, then copies the network's state into them on later calls. ControlAt and
 * HandleInput do not look at those objects: they test the SimulatedAds rectangles against the
 * network's state. The engine may delete the trees first, so AdOverlayRoot and the destructor tell
 * each other when one side goes.
 */
#include "platform/sdk/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/gui/Widgets.h"
#include "platform/render/Sprite.h"
#include "platform/sdk/AdNetwork.h"

namespace lanesmith::engine {
namespace {

// Over every screen and the loading curtain (900); under the on-screen log (1000).
constexpr int kOverlayOrder = 950;
constexpr int kBannerOrder = 940;

const Color kBackdrop{0.05f, 0.06f, 0.10f, 0.9f};
const Color kCard{0.13f, 0.15f, 0.22f, 1};
const Color kScreen{0.02f, 0.02f, 0.04f, 1};
const Color kTag{1.0f, 0.80f, 0.15f, 1};
const Color kMuted{0.70f, 0.74f, 0.82f, 1};

// A root made here must outlive scene loads, because the overlay builds its trees only once.
Object* Stretched(const char* name) {
    Object* object = Object::Create(name);
    object->DontDestroyOnLoad();
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

}  // namespace

// Tells the overlay when its objects are gone (they die with the engine, perhaps before
// the network that owns the overlay).
class AdOverlayRoot : public Component {
public:
    // Not owned. Build sets it and whichever side goes first clears it, so null means there is no
    // overlay left to tell.
    AdOverlay::Views* views = nullptr;
    void OnDestroy() override;
};

// Borrowed pointers into the two trees. Those under screen may be used only while screenGone is
// false, those under banner only while bannerGone is false. Neither flag is ever reset, so a lost
// tree is not rebuilt.
struct AdOverlay::Views {
    Object* screen = nullptr;
    Object* banner = nullptr;
    AdOverlayRoot* screenRoot = nullptr;
    AdOverlayRoot* bannerRoot = nullptr;
    Text* title = nullptr;
    Text* body = nullptr;
    Text* source = nullptr;
    Text* countdown = nullptr;
    Object* video = nullptr;
    Image* icon = nullptr;
    Text* creative = nullptr;
    Object* track = nullptr;
    Image* progress = nullptr;
    Object* skip = nullptr;
    Object* close = nullptr;
    Text* closeLabel = nullptr;
    Text* bannerLabel = nullptr;
    bool screenGone = false;
    bool bannerGone = false;
};

// The same class sits on both roots, so comparing this with the stored pointers shows which tree
// is dying. Clearing that pointer keeps the overlay's destructor away from a dead root.
void AdOverlayRoot::OnDestroy() {
    if (!views) return;
    if (views->screenRoot == this) {
        views->screenGone = true;
        views->screenRoot = nullptr;
    }
    if (views->bannerRoot == this) {
        views->bannerGone = true;
        views->bannerRoot = nullptr;
    }
    views = nullptr;
}

AdOverlay::AdOverlay(AdNetwork& network) : network_(network) {}

AdOverlay::~AdOverlay() {
    if (!views_) return;
    for (AdOverlayRoot* root : {views_->screenRoot, views_->bannerRoot})
        if (root) {
            // Cut the link before asking for destruction: if OnDestroy runs once views_ is freed,
            // it finds null instead of writing into dead memory.
            root->views = nullptr;
            Object::Destroy(&root->gameObject());
        }
}

void AdOverlay::Build() {
    views_ = std::make_unique<Views>();
    Views& v = *views_;
    using A = SimulatedAds;

    v.screen = Stretched("__SIMULATED_AD__");
    v.screen->AddComponent<Canvas>()->sortingOrder = kOverlayOrder;
    v.screenRoot = v.screen->AddComponent<AdOverlayRoot>();
    v.screenRoot->views = &v;
    AttachImage(v.screen, nullptr, kBackdrop, true);

    AttachText(CreatePlacedChild(v.screen, "Tag", 40, 36, 420, 80), "SIMULATED AD", 40, kTag,
               TextAnchor::MiddleLeft, true);
    AttachImage(CreatePlacedChild(v.screen, "Card", 60, 160, 600, 800),
                SpriteLibrary::Find("ui_panel"), kCard, false);
    v.title = AttachText(CreatePlacedChild(v.screen, "Title", 80, 190, 560, 70), "", 46,
                         Color::White(), TextAnchor::MiddleCenter, true);
    v.body = AttachText(CreatePlacedChild(v.screen, "Body", 100, 270, 520, 150), "", 28, kMuted,
                        TextAnchor::MiddleCenter, false);

    v.video = CreatePlacedChild(v.screen, "Creative", 100, 440, 520, 300);
    AttachImage(v.video, nullptr, kScreen, false);
    v.icon = AttachImage(CreatePlacedChild(v.video, "Icon", 190, 40, 140, 140),
                         SpriteLibrary::Find("icon_video"), Color::White(), false);
    v.icon->preserveAspect = true;
    v.creative = AttachText(CreatePlacedChild(v.video, "Caption", 20, 200, 480, 70), "", 28, kMuted,
                            TextAnchor::MiddleCenter, false);
    v.track = CreatePlacedChild(v.screen, "Track", 100, 770, 520, 36);
    AttachImage(v.track, SpriteLibrary::Find("ui_bar_bg"), Color::White(), false);
    // Inset by 6 on every side of the track: 100 + 6 = 106, 770 + 6 = 776, 520 - 12 = 508, 36 - 12
    // = 24. It is the track's sibling, not its child, so it must be moved and hidden separately.
    v.progress = AttachImage(CreatePlacedChild(v.screen, "Fill", 106, 776, 508, 24),
                             SpriteLibrary::Find("ui_bar_fill"), Color::White(), false);
    v.countdown = AttachText(CreatePlacedChild(v.screen, "Countdown", 80, 820, 560, 60), "", 34,
                             Color::White(), TextAnchor::MiddleCenter, false);
    v.source = AttachText(CreatePlacedChild(v.screen, "Source", 80, 890, 560, 50), "", 22, kMuted,
                          TextAnchor::MiddleCenter, false);

    // Placed from the same rectangle that ControlAt tests, so the picture and the press area move
    // together. The same holds for Close and the banner strip.
    v.skip = CreatePlacedChild(v.screen, "Skip", A::kSkipButton.x, A::kSkipButton.y,
                               A::kSkipButton.width, A::kSkipButton.height);
    AttachImage(v.skip, SpriteLibrary::Find("ui_button_gray"), Color::White(), false);
    AttachText(
        CreatePlacedChild(v.skip, "Label", 0, 0, A::kSkipButton.width, A::kSkipButton.height),
        "Skip", 34, Color::White(), TextAnchor::MiddleCenter, true);

    v.close = CreatePlacedChild(v.screen, "Close", A::kCloseButton.x, A::kCloseButton.y,
                                A::kCloseButton.width, A::kCloseButton.height);
    AttachImage(v.close, SpriteLibrary::Find("ui_button_green"), Color::White(), false);
    v.closeLabel = AttachText(
        CreatePlacedChild(v.close, "Label", 0, 0, A::kCloseButton.width, A::kCloseButton.height),
        "Close", 40, Color::White(), TextAnchor::MiddleCenter, true);

    v.banner = Stretched("__SIMULATED_BANNER__");
    v.banner->AddComponent<Canvas>()->sortingOrder = kBannerOrder;
    v.bannerRoot = v.banner->AddComponent<AdOverlayRoot>();
    v.bannerRoot->views = &v;
    Object* strip = CreatePlacedChild(v.banner, "Strip", A::kBannerStrip.x, A::kBannerStrip.y,
                                      A::kBannerStrip.width, A::kBannerStrip.height);
    AttachImage(strip, nullptr, kCard, true);
    v.bannerLabel = AttachText(CreatePlacedChild(strip, "Label", 20, 0, A::kBannerStrip.width - 40,
                                                 A::kBannerStrip.height),
                               "", 28, Color::White(), TextAnchor::MiddleCenter, false);
}

void AdOverlay::Refresh() {
    const ShowingAd showing = network_.showing();
    const bool banner = network_.IsBannerVisible();
    if (!views_) {
        // A game that has not shown an ad gets no overlay objects. Once built, the trees are only
        // switched on and off.
        if (showing == ShowingAd::None && !banner) return;
        Build();
    }
    Views& v = *views_;
    if (!v.bannerGone) {
        // A full-screen ad hides the banner, and ControlAt ignores the strip meanwhile. The two
        // must agree, or an unseen banner could be clicked.
        v.banner->SetActive(banner && showing == ShowingAd::None);
        v.bannerLabel->SetText("<color=#FFCC26>Simulated banner ad</color>  " +
                               network_.bannerUnit());
    }
    if (v.screenGone) return;
    v.screen->SetActive(showing != ShowingAd::None);
    if (showing == ShowingAd::None) return;

    const bool video = showing != ShowingAd::Interstitial;
    v.title->SetText(video ? "Rewarded video" : "Interstitial ad");
    v.body->SetText(video ? "This is a simulated ad: nothing is played and no ad network is "
                            "contacted. Watch to the end, then close, to earn the reward."
                          : "This is a simulated ad: no ad network is contacted. The game "
                            "waits while it is open.");
    v.source->SetText((showing == ShowingAd::PlacementVideo ? "placement " : "ad unit ") +
                      network_.showingSource());
    v.icon->SetSprite(SpriteLibrary::Find(video ? "icon_video" : "icon_shop"));
    v.creative->SetText(video ? "A video would play here" : "An advert would show here");
    v.track->SetActive(video);
    v.progress->gameObject().SetActive(video);
    v.countdown->gameObject().SetActive(video);
    if (video) {
        const double total = network_.settings.videoSeconds;
        const double left = network_.countdown();
        // With 10 seconds in total and 4 left, the bar is 1 - 4 / 10 = 0.6 full. A total of 0
        // gives a full bar instead of a division by zero.
        v.progress->SetFillAmount(total > 0 ? static_cast<float>(1 - left / total) : 1);
        // Rounds up, so 2.2 seconds left reads 3. Taking off 1e-9 first keeps a rounding error
        // such as 3.0000000001 from reading 4.
        v.countdown->SetText(left > 0 ? "Reward in " +
                                            std::to_string(static_cast<int>(std::ceil(left - 1e-9)))
                                      : "Reward earned: close to collect it");
    }
    v.skip->SetActive(network_.CanSkip());
    v.close->SetActive(network_.CanClose());
}

// Areas include their left and top edges but not the far ones: x 100 with width 50 takes 100 up to
// just under 150. Close wins where it overlaps Skip, and the banner is not considered while a
// full-screen ad shows.
AdOverlay::Control AdOverlay::ControlAt(float x, float y) const {
    auto inside = [x, y](const SimulatedAds::Area& a) {
        return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
    };
    if (network_.showing() != ShowingAd::None) {
        if (network_.CanClose() && inside(SimulatedAds::kCloseButton)) return Control::Close;
        if (network_.CanSkip() && inside(SimulatedAds::kSkipButton)) return Control::Skip;
        return Control::None;
    }
    if (network_.IsBannerVisible() && inside(SimulatedAds::kBannerStrip)) return Control::Banner;
    return Control::None;
}

// The press is kept in pressed_ because its release may come in a later frame. The control is
// looked up again at the release, so a press made before Close was allowed does not count, even if
// Close is allowed by then. Clearing pressed_ before acting means one press gives at most one
// call.
void AdOverlay::HandleInput() {
    for (const InputEvent& e : Engine::Current().input().frameEvents) {
        if (e.type == InputEventType::PointerDown) {
            pressed_ = ControlAt(e.position.x, e.position.y);
        } else if (e.type == InputEventType::PointerUp) {
            const Control control = ControlAt(e.position.x, e.position.y);
            const Control was = pressed_;
            pressed_ = Control::None;
            if (control == Control::None || control != was) continue;
            if (control == Control::Close) network_.PressClose();
            if (control == Control::Skip) network_.PressSkip();
            if (control == Control::Banner) network_.ClickBanner();
        }
    }
}

}  // namespace lanesmith::engine
