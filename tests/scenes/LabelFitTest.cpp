// Labels whose text grows with the player's progress keep it whole: the widest value each can
// show fits its rectangle at the smallest size it may shrink to, in the real font, at the
// layout scale and at a narrow window where hinting widens the glyphs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainSceneGame.h"
#include "data/AchievementDataDictionary.h"
#include "data/Datas.h"
#include "data/RomanConvert.h"
#include "forge/PanelAlchemy.h"
#include "forge/PanelAlchemy_RandomTips.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/RichText.h"
#include "platform/gui/Text.h"
#include "play/PopupGameResult.h"
#include "screens/PanelAchievement.h"
#include "screens/PanelAchievement_AchievementUnit.h"
#include "screens/PanelAchievement_AchievementUnitFactory.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelShop.h"
#include "screens/ShareObject_UserBuff.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

using namespace testing;

engine::Rect RectOf(const engine::Text* label) {
    return engine::GuiLayout::RectOf(label->gameObject());
}

// Text measured as a window `width` pixels wide draws it, hinting and all.
std::unique_ptr<engine::SdlBackend> OffscreenAt(int width) {
    engine::SdlBackendOptions options;
    options.mode = engine::SdlBackendOptions::Mode::Offscreen;
    options.width = width;
    options.height = 1280;
    return std::make_unique<engine::SdlBackend>(options);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

TEST(LabelFit, GrowingNumbersFitTheirRectanglesAndKeepTheirUnit) {
    TempDir dir;
    Game game(dir.path());
    auto* result = UISystem::GetPopup<PopupGameResult>();
    ASSERT_NE(result, nullptr);

    struct Case {
        const char* what;
        const engine::Text* label;
        std::vector<std::string> widest;
    };
    // The short number form is at most four digits, three decimals and a two-letter unit
    // (a rounding carry gives "1000.000"); past the last unit it writes an exponent.
    const std::vector<std::string> shortNumbers = {"1000.000MM", "999.999AA", "1000.000K",
                                                   "9.999E+59"};
    const std::vector<std::string> counts = {"9999", "59"};
    const Case cases[] = {
        {"header gold", game.Header()->text_gold, shortNumbers},
        {"header damage", game.Header()->text_damage, shortNumbers},
        {"result gold", result->text_goldEarn, shortNumbers},
        {"result bonus", result->text_bonusGold, shortNumbers},
        {"result level", result->text_highestLevel, counts},
        {"result combo", result->text_bestCombo, counts},
        // The caption wraps its bonus onto a second line.
        {"result gold caption", result->text_goldEarnLabel, {"GOLD EARN", "[200%]"}},
    };
    for (const int width : {720, 400}) {
        const std::unique_ptr<engine::SdlBackend> renderer = OffscreenAt(width);
        engine::SdlBackend& font = *renderer;
        for (const Case& c : cases) {
            ASSERT_NE(c.label, nullptr) << c.what;
            const int smallest =
                c.label->minFontSize() > 0 ? c.label->minFontSize() : c.label->fontSize();
            const float room = RectOf(c.label).width;
            for (const std::string& text : c.widest)
                EXPECT_LE(font.MeasureText(text, smallest, c.label->bold()), room)
                    << c.what << " \"" << text << "\" at " << width << " wide";
        }
    }
    EXPECT_FALSE(game.Header()->text_gold->wrap()) << "a wrapped unit goes out of sight";
    EXPECT_FALSE(game.Header()->text_damage->wrap());

    // "GOLD EARN" never wraps at its own size, so the row reads alike with a bonus or without.
    for (const int width : {720, 400}) {
        const std::unique_ptr<engine::SdlBackend> renderer = OffscreenAt(width);
        engine::SdlBackend& font = *renderer;
        const engine::Text* caption = result->text_goldEarnLabel;
        EXPECT_LE(font.MeasureText("GOLD EARN", caption->fontSize(), caption->bold()),
                  RectOf(caption).width)
            << width << " wide";
    }

    // The gold row's caption, with its bonus, and its value never share room.
    EXPECT_FALSE(Overlap(RectOf(result->text_goldEarnLabel), RectOf(result->text_goldEarn)));
}

// Every achievement row keeps its lines apart and whole: the label, the goal and the figures
// never share room, and each text the shipped table can give fits at its smallest size, the
// figures just short of a goal ("499.999K/500.000K") and at a goal reached.
TEST(LabelFit, AchievementRowsKeepTheirGoalAndFiguresApartAndWhole) {
    TempDir dir;
    Game game(dir.path());
    game.Click(kNavTrophies);
    game.harness.Step(30);
    auto* panel = UISystem::GetPanel<PanelAchievement>();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->factory->instances.empty());
    PanelAchievement_AchievementUnit* unit = panel->factory->instances.front();
    const engine::Rect label = RectOf(unit->text_acLabel);
    const engine::Rect goal = RectOf(unit->text_acDescription);
    const engine::Rect figures = RectOf(unit->text_progress);
    EXPECT_FALSE(Overlap(label, goal));
    EXPECT_FALSE(Overlap(goal, figures));
    EXPECT_FALSE(Overlap(label, figures));
    EXPECT_FALSE(Overlap(engine::GuiLayout::RectOf(unit->image_progress->gameObject()), figures)) << "figures over the bar";

    struct Shown {
        const engine::Text* text;
        std::string value;
    };
    std::vector<Shown> shown;
    for (const AchievementData& row : Datas::Get<AchievementDataDictionary>()->Datas()) {
        for (std::size_t level = 0; level < row.Goals.size(); ++level) {
            const double goal = row.Goals[level];
            const int index = static_cast<int>(level);
            shown.push_back({unit->text_acLabel,
                             "[" + RomanConvert::Convert(index) + "] " + row.Title});
            shown.push_back({unit->text_acDescription, row.FormatTarget(index)});
            for (const double current : {goal - goal / 1e6 - 1, goal}) {
                unit->SetProgress(current, goal, row.IsBigValue);
                shown.push_back({unit->text_progress, unit->text_progress->text()});
            }
        }
    }
    for (const int width : {720, 400}) {
        const std::unique_ptr<engine::SdlBackend> renderer = OffscreenAt(width);
        engine::SdlBackend& font = *renderer;
        for (const Shown& s : shown) {
            const int smallest =
                s.text->minFontSize() > 0 ? s.text->minFontSize() : s.text->fontSize();
            EXPECT_LE(font.MeasureText(s.value, smallest, s.text->bold()), RectOf(s.text).width)
                << "\"" << s.value << "\" at " << width << " wide";
        }
    }
}

// The bonus badge, slid in, keeps clear of every panel's title as the font draws it, and
// its two lines ("200%", and the runs left between brackets) fit beside its icon.
TEST(LabelFit, TheBonusBadgeKeepsClearOfEveryTitleAndItsLinesFit) {
    TempDir dir;
    Game game(dir.path());
    ShareObject_UserBuff* badge = game.Header()->BuffUI();
    ASSERT_NE(badge, nullptr);
    badge->SetContent(200, 10);
    badge->Show();
    game.harness.Step(120);
    const engine::Rect plate = engine::GuiLayout::RectOf(badge->gameObject());

    const engine::Component* panels[] = {
        UISystem::GetPanel<PanelMainMenu>(), UISystem::GetPanel<PanelAlchemy>(),
        UISystem::GetPanel<PanelAchievement>(), UISystem::GetPanel<PanelShop>()};
    for (const int width : {720, 400}) {
        const std::unique_ptr<engine::SdlBackend> renderer = OffscreenAt(width);
        engine::SdlBackend& font = *renderer;
        for (const engine::Component* panel : panels) {
            ASSERT_NE(panel, nullptr);
            const engine::Object* object = panel->gameObject().FindChild("Title");
            ASSERT_NE(object, nullptr);
            const auto* title = object->GetComponent<engine::Text>();
            const engine::Rect box = RectOf(title);
            const float inkWidth = font.MeasureText(title->text(), title->fontSize(), true);
            const float inkHeight = 1.164f * static_cast<float>(title->fontSize());
            const engine::Rect ink{box.center().x - inkWidth / 2, box.center().y - inkHeight / 2,
                                   inkWidth, inkHeight};
            EXPECT_FALSE(Overlap(plate, ink)) << title->text() << " at " << width << " wide";
        }
        const engine::Text* content = badge->text_content;
        for (const char* line : {"200%", "[ 10 ]"})
            EXPECT_LE(font.MeasureText(line, content->minFontSize(), content->bold()),
                      RectOf(content).width)
                << line << " at " << width << " wide";
    }
}

// Greedy word wrap, as the label draws: how many lines `text` takes in `width`.
int LinesWrapped(engine::SdlBackend& font, const std::string& text, int size, bool bold,
                 float width) {
    int lines = 1;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? space : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && font.MeasureText(longer, size, bold) > width) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
    }
    return lines;
}

// Wrapped texts fit their boxes at the labels' own size (no shrinking past readability):
// every forge tip inside its plate, and the result's note under BEST COMBO.
TEST(LabelFit, WrappedTextsFitTheirBoxesAtTheirOwnSize) {
    TempDir dir;
    Game game(dir.path());
    auto* forge = UISystem::GetPanel<PanelAlchemy>();
    ASSERT_NE(forge, nullptr);
    auto* tips = forge->gameObject().GetComponent<PanelAlchemy_RandomTips>();
    ASSERT_NE(tips, nullptr);
    const engine::Rect room = RectOf(tips->text_tip);
    const engine::Rect plate = engine::GuiLayout::RectOf(*tips->text_tip->gameObject().parent());
    EXPECT_GE(room.y, plate.y + 8) << "the plate's rim";
    EXPECT_LE(room.yMax(), plate.yMax() - 8);

    auto* result = UISystem::GetPopup<PopupGameResult>();
    ASSERT_NE(result, nullptr);
    engine::Object* combo = result->text_bestCombo->gameObject().parent();
    engine::Object* noteObject = combo ? combo->FindChild("Note") : nullptr;
    ASSERT_NE(noteObject, nullptr);
    const auto* note = noteObject->GetComponent<engine::Text>();
    ASSERT_NE(note, nullptr);
    EXPECT_GE(note->fontSize(), 20) << "under 11 pixels in a window 400 wide";

    struct Case {
        const engine::Text* label;
        std::vector<std::string> texts;
    };
    const Case cases[] = {{tips->text_tip, tips->tips}, {note, {note->text()}}};
    for (const int width : {720, 400}) {
        const std::unique_ptr<engine::SdlBackend> renderer = OffscreenAt(width);
        engine::SdlBackend& font = *renderer;
        for (const Case& c : cases) {
            // The font's line height is 1.164 of its size; the last line needs two pixels more.
            const float lineHeight =
                1.164f * static_cast<float>(c.label->fontSize()) * c.label->lineSpacing();
            const engine::Rect box = RectOf(c.label);
            for (const std::string& text : c.texts) {
                const int lines = LinesWrapped(font, engine::RichText::PlainText(text),
                                               c.label->fontSize(), c.label->bold(), box.width);
                EXPECT_LE(static_cast<float>(lines) * lineHeight + 2, box.height)
                    << "\"" << text << "\" takes " << lines << " lines at " << width << " wide";
            }
        }
    }
}

}  // namespace
}  // namespace lanesmith
