/*
 * Tests the shared header with its navigation buttons and its gold and damage texts, and the bonus
 * badge that slides and pulses. ShareObjectTest connects three panels and four buttons to one
 * header, then follows clicks through to the open panel and record changes through to the texts.
 * Because the texts follow the player record, replacing the record and destroying the header are
 * covered too. UserBuffTest uses no header; it steps the badge's animations and reads position and
 * alpha.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "data/BigNumbConversion.h"
#include "data/WeaponDataDictionary.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "screens/PopupSettings.h"
#include "screens/ShareObject.h"
#include "screens/ShareObject_ButtonNavigate.h"
#include "screens/ShareObject_UserBuff.h"
#include "ui/OrderedPanel.h"

namespace lanesmith {
namespace {

using engine::Object;
using engine::Vector3;

// Route picks its panel by type, so each destination needs a distinct one even if it is empty.
struct HomePanel : OrderedPanel {};
struct ForgePanel : OrderedPanel {};
struct ShopPanel : OrderedPanel {
    int opened = 0;
    // Counts openings, so a second click that reopened the panel would be noticed although the
    // panel on screen stays the same.
    void OnPostOpen() override { ++opened; }
};

struct ShareObjectTest : ::testing::Test, testing::ScreensFixture {
    ShareObjectTest() {
        home = Panel<HomePanel>("Home", true);
        forge = Panel<ForgePanel>("Forge");
        shop = Panel<ShopPanel>("Shop");
        Object* object = Object::Create("Header", panelRoot);
        header = object->AddComponent<ShareObject>();
        header->text_gold = Object::Create("Gold", object)->AddComponent<engine::Text>();
        header->text_damage = Object::Create("Damage", object)->AddComponent<engine::Text>();
        // Achievement gets a button below but no route here, and the test of a mode without a
        // route depends on that.
        header->Route<HomePanel>(NavigateMode::Home);
        header->Route<ForgePanel>(NavigateMode::Alchemy);
        header->Route<ShopPanel>(NavigateMode::Shop);
        // Nav uses the mode's number as an index into shareObjects, so this order must match the
        // enum's values, starting at zero.
        for (NavigateMode mode : {NavigateMode::Home, NavigateMode::Alchemy,
                                  NavigateMode::Achievement, NavigateMode::Shop}) {
            Object* button = Object::Create("Nav", object);
            auto* nav = button->AddComponent<ShareObject_ButtonNavigate>();
            nav->mode = mode;
            nav->obj_toggleOn = Object::Create("On", button);
            nav->obj_toggleOff = Object::Create("Off", button);
            header->shareObjects.push_back(nav);
        }
        // The casts give the list one element type. The alias is needed because inside this
        // fixture the name Panel means the member template below, which hides the class.
        for (Lanesmith_Panel* p :
             {static_cast<Lanesmith_Panel*>(home), static_cast<Lanesmith_Panel*>(forge),
              static_cast<Lanesmith_Panel*>(shop)})
            p->Init();
        // The header is registered and initialised before the default panel opens, so it is
        // already in place for that first opening.
        UISystem::SetSharedUI(header);
        header->Init();
        UISystem::ForceOpenDefaultPanel();
    }
    using Lanesmith_Panel = lanesmith::Panel;
    template <class T>
    T* Panel(const char* name, bool isDefault = false) {
        T* panel = Object::Create(name, panelRoot)->AddComponent<T>();
        // Set before the constructor calls Init; Home is the one panel marked, and so the one that
        // ForceOpenDefaultPanel opens.
        panel->isDefault = isDefault;
        return panel;
    }
    ShareObject_ButtonNavigate* Nav(NavigateMode mode) {
        return header->shareObjects[static_cast<std::size_t>(mode)];
    }
    // Takes the expected text from the weapon table through BigNumbConversion, so no damage figure
    // is written into the tests and the table can change without breaking them.
    std::string Damage(int enhance, int grade) {
        return BigNumbConversion::ConvertToString(
            Datas::Get<WeaponDataDictionary>()->GetWeaponWithEnhanceGrade(enhance, grade).Damage);
    }

    HomePanel* home = nullptr;
    ForgePanel* forge = nullptr;
    ShopPanel* shop = nullptr;
    ShareObject* header = nullptr;
};

TEST_F(ShareObjectTest, StartsWithTheFirstButtonSelectedAndTheRecordShown) {
    EXPECT_EQ(header->current, Nav(NavigateMode::Home));
    EXPECT_TRUE(Nav(NavigateMode::Home)->isEnable);
    EXPECT_TRUE(Nav(NavigateMode::Home)->obj_toggleOn->activeSelf());
    EXPECT_FALSE(Nav(NavigateMode::Home)->obj_toggleOff->activeSelf());
    EXPECT_FALSE(Nav(NavigateMode::Shop)->isEnable);
    EXPECT_TRUE(Nav(NavigateMode::Shop)->obj_toggleOff->activeSelf());
    EXPECT_EQ(header->text_gold->text(), "0");
    // A new record stands at enhance 0 and grade 1.
    EXPECT_EQ(header->text_damage->text(), Damage(0, 1));
}

TEST_F(ShareObjectTest, ANavigationButtonOpensItsPanelOnce) {
    Nav(NavigateMode::Shop)->OnClick();
    EXPECT_EQ(system->currentPanel, shop);
    EXPECT_TRUE(Nav(NavigateMode::Shop)->isEnable);
    EXPECT_FALSE(Nav(NavigateMode::Home)->isEnable);
    Nav(NavigateMode::Shop)->OnClick();  // already selected: nothing
    EXPECT_EQ(shop->opened, 1);
}

TEST_F(ShareObjectTest, AModeWithoutARouteOnlyChangesTheSelection) {
    Nav(NavigateMode::Achievement)->OnClick();
    // The selected button and the open panel part ways here: the selection moves while Home stays
    // open.
    EXPECT_EQ(header->current, Nav(NavigateMode::Achievement));
    EXPECT_EQ(system->currentPanel, home);
}

TEST_F(ShareObjectTest, GoldShowsAtOnceAndDamageOnlyWhenTheWeaponIsWritten) {
    Stats().Wallet().SetGold(1500);
    // 1500 / 1000 = 1.5, shown with three decimals and the suffix K.
    EXPECT_EQ(header->text_gold->text(), "1.500K");
    Stats().Progress().SetWeaponEnhance(3);  // a plain setter raises nothing
    EXPECT_EQ(header->text_damage->text(), Damage(0, 1));
    // The enhance value is already 3, so the text is refreshed by this write itself and not by a
    // change of that value.
    Stats().Progress().SetWeaponProgress(3, 1);
    EXPECT_EQ(header->text_damage->text(), Damage(3, 1));
}

TEST_F(ShareObjectTest, AfterAStartOverTheHeaderFollowsTheNewRecord) {
    // Taken before the record is replaced, so the test can write to the retired wallet later;
    // asking Stats() then would give the new one.
    UserWallet& oldWallet = Stats().Wallet();
    Stats().Wallet().SetGold(900);
    Stats().Progress().SetWeaponProgress(5, 2);
    users->ClearAllData();
    // Nothing has been set on the new record and no frame has passed, so the replacement alone
    // must refresh both texts.
    EXPECT_EQ(header->text_gold->text(), "0");
    EXPECT_EQ(header->text_damage->text(), Damage(0, 1));
    Stats().Wallet().SetGold(42);
    EXPECT_EQ(header->text_gold->text(), "42");
    oldWallet.SetGold(7);  // the retired record is heard no more
    EXPECT_EQ(header->text_gold->text(), "42");
}

TEST_F(ShareObjectTest, ADestroyedHeaderHearsNothing) {
    Object::Destroy(&header->gameObject());
    h.Step();
    EXPECT_EQ(UISystem::GetSharedUI(), nullptr);
    Stats().Wallet().SetGold(5);  // must not reach the destroyed header
    // The header also follows the replacement of the record, so that second subscription has to be
    // gone as well.
    users->ClearAllData();
}

TEST_F(ShareObjectTest, TheSettingsButtonShowsTheSettingsPopup) {
    auto* settings = Object::Create("PopupSettings", popupRoot)->AddComponent<PopupSettings>();
    settings->Init();
    header->OpenSettings();
    EXPECT_TRUE(settings->isOpened());
    EXPECT_EQ(system->currentPopup, settings);
}

// --- the bonus badge

struct UserBuffTest : ::testing::Test, testing::ScreensFixture {
    UserBuffTest() {
        Object* object = Object::Create("Badge");
        badge = object->AddComponent<ShareObject_UserBuff>();
        badge->text_content = Object::Create("Text", object)->AddComponent<engine::Text>();
        badge->image_flash = Object::Create("Flash", object)->AddComponent<engine::Image>();
        badge->target_In = {0, 0, 0};
        badge->target_Out = {-300, 0, 0};
        badge->lowestAlpha = 0.2f;
        // Both speeds are rates, so a phase lasts 1 / speed: 1 / 2 = 0.5 s, or 30 frames. A slide
        // over 300 units therefore moves 10 units per frame.
        badge->animMoveSpeed = 2;   // a slide lasts 0.5 s
        badge->animFlashSpeed = 2;  // half a pulse lasts 0.5 s
        h.Step();                   // Start: out of sight, not pulsing
    }
    float X() const { return badge->transform().localPosition().x; }
    float FlashAlpha() const { return badge->image_flash->color().a; }
    ShareObject_UserBuff* badge = nullptr;
};

TEST_F(UserBuffTest, StartsOutOfSightAndNotPulsing) {
    EXPECT_FLOAT_EQ(X(), -300);
    EXPECT_FALSE(badge->image_flash->gameObject().activeSelf());
    EXPECT_FALSE(badge->isShowed);
}

TEST_F(UserBuffTest, ShowSlidesInAndShowingAgainDoesNothing) {
    badge->Show();
    // Half of the slide: -300 + 150 = -150. The tolerance of 6 is less than one frame's 10 units.
    h.AdvanceSeconds(0.25);
    EXPECT_NEAR(X(), -150, 6);
    // A restart would jump back to -300, and the 0.3 s below would then only reach about -120
    // instead of 0.
    badge->Show();
    EXPECT_NEAR(X(), -150, 6);
    h.AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(UserBuffTest, HidingDuringASlideInRestartsFromTheShownPosition) {
    badge->Show();
    h.AdvanceSeconds(0.25);
    badge->Hide();
    // One frame out from 0 is -10, whereas starting from mid-way would put the badge beyond -150.
    h.Step();
    EXPECT_NEAR(X(), -10, 2) << "the slide-out starts from target_In, not from mid-way";
    h.AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(X(), -300);
}

TEST_F(UserBuffTest, ContentShowsPercentAndRunsAndPulses) {
    // The first argument appears as the percentage and the second as the number in brackets.
    badge->SetContent(150, 1);
    EXPECT_EQ(badge->text_content->text(), "<#F7C315FF>150%\n</color>[ <#3AA5FFFF>1</color> ]");
    EXPECT_TRUE(badge->isFlashing);
    EXPECT_TRUE(badge->image_flash->gameObject().activeSelf());
    float lowest = 1, highest = 0;
    // 120 frames are 2 s, or two full pulses of 1 s each, so both extremes are passed. The alpha
    // changes by about 0.8 / 30 = 0.03 per frame, so some frame comes within 0.05 of each.
    for (int i = 0; i < 120; ++i) {
        h.Step();
        lowest = std::min(lowest, FlashAlpha());
        highest = std::max(highest, FlashAlpha());
    }
    EXPECT_NEAR(lowest, 0.2f, 0.05f);
    EXPECT_NEAR(highest, 1.0f, 0.05f);
}

TEST_F(UserBuffTest, DefaultShowsHundredPercentAndStopsThePulseWithoutMoving) {
    badge->Show();
    // The slide in is over after 0.5 s, so the badge is at rest at 0 before SetDefault is called.
    h.AdvanceSeconds(1);
    badge->SetContent(200, 3);
    badge->SetDefault();
    EXPECT_EQ(badge->text_content->text(), "100%");
    EXPECT_FALSE(badge->isFlashing);
    EXPECT_FALSE(badge->image_flash->gameObject().activeSelf());
    // A slide-out would have covered about 100 units in ten frames, so a position of 0 shows that
    // none was started.
    h.Step(10);
    EXPECT_FLOAT_EQ(X(), 0);
}

}  // namespace
}  // namespace lanesmith
