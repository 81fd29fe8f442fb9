/*
 * Plays the booted main scene by clicking fixed layout points and sending keys, then checks what
 * the header, panels, popups and saved record show. Each test makes a temporary directory and then
 * a Game on it, in that order, so the directory outlives the game. The Game's constructor returns
 * once the start-up curtain has gone and a first tutorial page is closed. A click or key runs a
 * single frame, so slides, downloads and later curtains need more steps before the next input
 * counts. Tests of what is kept build a second game on the same directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MainSceneGame.h"
#include "forge/PanelAlchemy.h"
#include "frame/GameSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Text.h"
#include "play/BlockController.h"
#include "play/GameplayController.h"
#include "play/PopupGameplay.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "screens/PanelAchievement.h"
#include "screens/PanelMainMenu.h"
#include "platform/gui/Image.h"
#include "scenes/UIBuild.h"
#include "screens/PanelMainMenu_DeleteData.h"
#include "screens/PanelMainMenu_FetchData.h"
#include "screens/PanelShop.h"
#include "screens/PopupLoading.h"
#include "screens/PopupSettings.h"
#include "screens/PopupTutorial.h"
#include "screens/ShareObject.h"
#include "services/OrvoManager.h"
#include "sound/SoundSystem.h"
#include "support/EngineHarness.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

using namespace testing;

TEST(MainSceneUI, HoldsTheHeaderThePanelsAndThePopups) {
    TempDir dir;
    Game game(dir.path());
    ASSERT_NE(game.Header(), nullptr);
    EXPECT_TRUE(game.Header()->gameObject().activeInHierarchy());
    // The casts give the list one element type. A null entry means the scene was built without
    // that panel.
    for (Panel* panel : {static_cast<Panel*>(UISystem::GetPanel<PanelMainMenu>()),
                         static_cast<Panel*>(UISystem::GetPanel<PanelAlchemy>()),
                         static_cast<Panel*>(UISystem::GetPanel<PanelAchievement>()),
                         static_cast<Panel*>(UISystem::GetPanel<PanelShop>())})
        ASSERT_NE(panel, nullptr);
    EXPECT_EQ(UISystem::CurrentPanel(), UISystem::GetPanel<PanelMainMenu>());
    EXPECT_TRUE(UISystem::CurrentPanel()->gameObject().activeSelf());
    // Panels that are not current are switched off, not just covered.
    EXPECT_FALSE(UISystem::GetPanel<PanelShop>()->gameObject().activeSelf());
    for (Popup* popup : {static_cast<Popup*>(UISystem::GetPopup<PopupDialog>()),
                         static_cast<Popup*>(UISystem::GetPopup<PopupSettings>()),
                         static_cast<Popup*>(UISystem::GetPopup<PopupTutorial>()),
                         static_cast<Popup*>(UISystem::GetPopup<PopupLoading>())}) {
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->isOpened());
    }
    EXPECT_TRUE(engine::EventSystem::IsInputEnabled()) << "the first curtain has gone";
    // A new record has no gold. The damage is not 0 even then, because it comes from the starting
    // weapon's row in the table.
    EXPECT_EQ(game.Header()->text_gold->text(), "0");
    EXPECT_NE(game.Header()->text_damage->text(), "0") << "the weapon table is loaded";
}

TEST(MainSceneUI, TheNavigationBarSlidesBetweenThePanels) {
    TempDir dir;
    Game game(dir.path());
    game.Click(kNavShop);
    auto* shop = UISystem::GetPanel<PanelShop>();
    auto* home = UISystem::GetPanel<PanelMainMenu>();
    // The current panel changes in the frame of the click; the slide that follows is just its
    // look.
    EXPECT_EQ(UISystem::CurrentPanel(), shop);
    EXPECT_FALSE(engine::EventSystem::IsInputEnabled()) << "input is off during the slide";
    // One frame into the slide both panels are on the move: the shop comes in from the right as
    // its button is right of home's, and home leaves to the left.
    EXPECT_GT(shop->transform().localPosition().x, 0)
        << "a panel to the right comes from the right";
    EXPECT_LT(home->transform().localPosition().x, 0);
    // Long enough for the slide to end, which also turns input back on for the next click.
    game.harness.AdvanceSeconds(1);
    EXPECT_FALSE(home->gameObject().activeSelf());
    // Exactly 0: the slide has to finish on its target, not close to it.
    EXPECT_EQ(shop->transform().localPosition().x, 0);
    game.Click(kNavForge);
    EXPECT_LT(UISystem::GetPanel<PanelAlchemy>()->transform().localPosition().x, 0)
        << "a panel to the left comes from the left";
}

TEST(MainSceneUI, TheBackKeyClosesTheMostRecentlyShownPopup) {
    TempDir dir;
    Game game(dir.path());
    game.Click(kSettingsButton);
    auto* settings = UISystem::GetPopup<PopupSettings>();
    ASSERT_TRUE(settings->isOpened());
    // Opened from code, because with the settings open a player has no button for this dialog.
    UISystem::ShowPopup<PopupDialog>()->ShowConfirmationDialog()->SetTitle("Over the settings");
    game.Back();
    EXPECT_FALSE(UISystem::GetPopup<PopupDialog>()->isOpened());
    EXPECT_TRUE(settings->isOpened()) << "the back key goes to the popup shown last";
}

// Each press closes what the player sees on top, and only that: the how-to-play page over
// the settings, then the settings; the download's notice (closed by the key or by its Ok),
// then the settings.
TEST(MainSceneUI, TheBackKeyClosesThePopupOnTopEveryTime) {
    TempDir dir;
    Game game(dir.path());
    // The popups are hidden when closed, not destroyed, so these pointers serve for the whole
    // test.
    auto* settings = UISystem::GetPopup<PopupSettings>();
    auto* tutorial = UISystem::GetPopup<PopupTutorial>();
    auto* dialog = UISystem::GetPopup<PopupDialog>();
    auto* fetch = engine::Scene::FindObjectOfType<PanelMainMenu_FetchData>();
    fetch->ip = "http://127.0.0.1:1/tables/";  // nothing listens there: a quick failure

    game.Click(kSettingsButton);
    game.Click(kHowToPlay);
    ASSERT_TRUE(tutorial->isOpened());
    game.Back();
    EXPECT_FALSE(tutorial->isOpened());
    EXPECT_TRUE(settings->isOpened());
    game.Back();
    EXPECT_FALSE(settings->isOpened());

    // The notice can go in two ways, and both must take it out of the back key's order. One left
    // there after its Ok would use up the next press and the settings would stay open.
    for (const bool byOk : {false, true}) {
        SCOPED_TRACE(byOk ? "notice closed by Ok" : "notice closed by the back key");
        game.Click(kSettingsButton);
        game.Click(kUpdateGameData);
        ASSERT_TRUE(game.harness.StepUntil([fetch] { return !fetch->IsFetching(); }, 600));
        game.harness.Step();
        ASSERT_TRUE(dialog->isOpened());
        if (byOk)
            game.Click(kConfirmOk);
        else
            game.Back();
        EXPECT_FALSE(dialog->isOpened());
        EXPECT_TRUE(settings->isOpened());
        game.Back();
        EXPECT_FALSE(settings->isOpened()) << "the key reaches the settings again";
    }
}

TEST(MainSceneUI, UpdateGameDataInTheSettingsDownloadsTheTablesOverAnyPanel) {
    TempDir dir;
    Game game(dir.path());
    game.Click(kNavShop);
    game.harness.AdvanceSeconds(1);
    // The menu's panel is off while the shop is shown, so the download has to start and finish
    // without it.
    ASSERT_FALSE(UISystem::GetPanel<PanelMainMenu>()->gameObject().activeSelf());
    auto* fetch = engine::Scene::FindObjectOfType<PanelMainMenu_FetchData>();
    ASSERT_NE(fetch, nullptr);
    // The address as the scene sets it, checked before it is replaced for this test.
    EXPECT_EQ(fetch->ip, "http://127.0.0.1:8787/tables/");
    fetch->ip = "http://127.0.0.1:1/tables/";  // nothing listens there

    game.Click(kSettingsButton);
    game.Click(kUpdateGameData);
    EXPECT_TRUE(fetch->IsFetching());
    // Input stays off for as long as the download runs, so a second press cannot start another. It
    // has to come back after a failure too, as checked below.
    EXPECT_FALSE(engine::EventSystem::IsInputEnabled());
    EXPECT_EQ(fetch->text_caption->text(), "Updating...");
    ASSERT_TRUE(game.harness.StepUntil([fetch] { return !fetch->IsFetching(); }, 600));
    EXPECT_EQ(fetch->text_caption->text(), "Update game data");
    EXPECT_TRUE(engine::EventSystem::IsInputEnabled());
    EXPECT_TRUE(UISystem::GetPopup<PopupDialog>()->isOpened());
    // Even with no answer from a server, the outcome names the table that was being fetched.
    EXPECT_EQ(fetch->lastOutcome().file, "monsters.csv");
}

// Closing the popup writes the store, and closing the window while it is open closes it.
TEST(MainSceneUI, MusicAndSoundSwitchesSurviveARestart) {
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "back key");
        // A fresh directory for each round. On a shared one the second round would start with the
        // music off, and its click would turn it on.
        TempDir dir;
        {
            Game game(dir.path());
            game.Click(kSettingsButton);
            game.Click(kMusicRow);
            // Both the record and the sound system are checked: the switch has to act at once, not
            // from the next start on.
            EXPECT_FALSE(game.Stats().Extra().Music());
            EXPECT_TRUE(SoundSystem::soundBGs()->isMute());
            if (closeWindow) {
                engine::Input::Inject({engine::InputEventType::Quit, engine::Key::Unknown, {}});
                game.harness.Step();
                // Quitting is a request that the engine records. The game still exists after the
                // step, so the popup can be looked at.
                EXPECT_TRUE(game.harness.engine().quitRequested());
            } else {
                game.Back();
            }
            EXPECT_FALSE(UISystem::GetPopup<PopupSettings>()->isOpened());
        }
        Game game(dir.path());
        EXPECT_FALSE(game.Stats().Extra().Music());
        // The sound was not touched, so it must come back on: the two switches are stored apart.
        EXPECT_TRUE(game.Stats().Extra().Sound());
        EXPECT_TRUE(SoundSystem::soundBGs()->isMute());
        EXPECT_FALSE(SoundSystem::soundEffects()->isMute());
    }
}

TEST(MainSceneUI, AfterAStartOverTheHeaderShowsTheLiveRecord) {
    TempDir dir;
    Game game(dir.path());
    game.Stats().Wallet().SetGold(2500);
    // From a thousand on the header shortens the number: 2500 is 2.5 thousand, written with three
    // decimals. The 75 further down is shown as it is.
    EXPECT_EQ(game.Header()->text_gold->text(), "2.500K");
    game.Click(kStartOver);
    auto* dialog = UISystem::GetPopup<PopupDialog>();
    ASSERT_TRUE(dialog->isOpened());
    // The question, a line that says what goes, and a "Yes" that looks destructive; the
    // next two-button dialog has the usual look again.
    EXPECT_EQ(dialog->options->text_content->text(),
              std::string("Do you want to start over?\n") + PanelMainMenu_DeleteData::kWhatGoes);
    EXPECT_TRUE(dialog->options->IsDestructive());
    EXPECT_EQ(dialog->options->image_confirm->sprite(), uibuild::SpriteOf("ui_button_red"));
    EXPECT_NE(dialog->options->image_cancel->sprite(), uibuild::SpriteOf("ui_button_red"));
    UISystem::ShowPopup<PopupDialog>()->ShowOptionDialog();
    EXPECT_EQ(dialog->options->image_confirm->sprite(), uibuild::SpriteOf("ui_button_green"));
    // The dialog above was opened from code and has to go before the menu's button can be clicked
    // again.
    dialog->Close();
    game.Click(kStartOver);
    game.Click(kOptionsConfirm);
    EXPECT_TRUE(dialog->isOpened());
    EXPECT_EQ(dialog->confirm->text_content->text(), "Deleting completed!");
    EXPECT_EQ(game.Header()->text_gold->text(), "0");
    // Stats() gives the record in use after the reset. A header still listening to the one from
    // before would stay at 0.
    game.Stats().Wallet().SetGold(75);
    EXPECT_EQ(game.Header()->text_gold->text(), "75");
}

// Starting over on a machine signed in to an account: the game goes, and the player keeps
// the session or ends it, here and for the next start.
TEST(MainSceneUI, StartingOverSignedInKeepsOrEndsTheSessionAsChosen) {
    struct Case {
        const char* choice;
        engine::Vector2 button;
        bool staysSignedIn;
    };
    // The second question uses the same two buttons as the first, so "Stay" sits where "Yes" was
    // and "Sign out" where its refusal was.
    const Case cases[] = {{"Stay", kOptionsConfirm, true}, {"Sign out", kOptionsCancel, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        TempDir dir;
        Game game(dir.path());
        // Puts a session in place directly, so no server has to answer a sign-in.
        OrvoManager::Instance().SetToken("a-session-token");
        OrvoManager::Instance().SetUserName("ann");
        game.Stats().Wallet().SetGold(2500);
        game.Click(kStartOver);
        game.Click(kOptionsConfirm);
        // The same dialog, which has gone from the first question to the second without closing in
        // between.
        auto* dialog = UISystem::GetPopup<PopupDialog>();
        ASSERT_TRUE(dialog->isOpened());
        EXPECT_EQ(game.Header()->text_gold->text(), "0") << "the game went before the choice";
        EXPECT_EQ(dialog->options->text_content->text(),
                  "Deleting completed!\nStay signed in as ann?");
        EXPECT_FALSE(dialog->options->IsDestructive());
        game.Click(c.button);
        EXPECT_FALSE(dialog->isOpened());
        EXPECT_EQ(OrvoManager::Instance().IsTokenLoaded(), c.staysSignedIn);
        // The stored key decides whether the next start is signed in, so it has to agree with the
        // token in memory.
        EXPECT_EQ(engine::Prefs::HasKey(OrvoManager::kTokenKey), c.staysSignedIn);
        // The manager is shared by the whole process. A session left in it would carry over into
        // the next case or test.
        OrvoManager::Instance().ClearAll();
    }
}

TEST(MainSceneUI, AnUnreadableSaveIsReportedWithWhereItWasKept) {
    TempDir dir;
    {
        EngineHarness::Settings settings;
        settings.dataDir = dir.path();
        // An engine without the game, enough to write raw text under the save's key. Its block
        // ends before the Game opens the directory, so the two never share the store.
        EngineHarness writer(settings);
        engine::Prefs::SetString("##rivet_ore##", "this is not a save");
        ASSERT_TRUE(engine::Prefs::Flush());
    }
    Game game(dir.path());
    // Already open when the constructor returns: the problem is reported at start-up, without the
    // player doing anything.
    auto* dialog = UISystem::GetPopup<PopupDialog>();
    ASSERT_TRUE(dialog->isOpened());
    EXPECT_EQ(dialog->options->text_title->text(), "Save Problem");
    game.Click(kOptionsCancel);  // "Where?"
    // The click does not end the dialog but turns it to its one-button half, which holds the
    // answer.
    ASSERT_TRUE(dialog->isOpened());
    // With no copy kept, at() throws and the test fails here instead of reading past the end.
    const std::filesystem::path kept = GameSystem::Manager()->unreadableSaveCopies().at(0);
    const std::string& shown = dialog->confirm->text_content->text();
    // Folder and file name are looked for apart, so the check holds whether the text joins them or
    // puts them on separate lines.
    EXPECT_NE(shown.find(kept.parent_path().string()), std::string::npos);
    EXPECT_NE(shown.find(kept.filename().string()), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace lanesmith

namespace lanesmith {
namespace {

TEST(MainSceneUI, LaneKeysDoNotPlayTheRunBehindTheFirstTutorialPage) {
    TempDir dir;
    Game game(dir.path());
    // A new player has no map level to choose from, so the run starts at once, behind the curtain.
    game.Click({360, 955});  // PLAY
    // Gives the curtain time to open. Without these frames the wait below could find it still
    // closed and end before it began.
    game.harness.Step(2);
    game.harness.StepUntil([] { return !UISystem::GetPopup<PopupLoading>()->isOpened(); }, 600);
    ASSERT_TRUE(UISystem::GetPopup<PopupTutorial>()->isOpened());
    BlockController* blocks = UISystem::GetPopup<PopupGameplay>()->gameplay->blockController;
    // One press and release of a lane key, with two frames for the run to take it in.
    auto pressA = [&] {
        engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::A, {}});
        engine::Input::Inject({engine::InputEventType::KeyUp, engine::Key::A, {}});
        game.harness.Step(2);
    };
    pressA();
    EXPECT_EQ(blocks->TotalHit(), 0);
    UISystem::GetPopup<PopupTutorial>()->Close();
    // Gives the run time to go on after the page has closed, before the key is tried again.
    game.harness.Step(30);
    pressA();
    // The same press now counts. This shows that the 0 above came from the page holding the key
    // back, not from a key that does nothing.
    EXPECT_EQ(blocks->TotalHit(), 1);
}

}  // namespace
}  // namespace lanesmith
