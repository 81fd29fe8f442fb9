// Labels whose text grows with the player's progress keep it whole: the widest value each can
// show fits its rectangle at the smallest size it may shrink to, in the real font, at the
// layout scale and at a narrow window where hinting widens the glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainSceneGame.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/RichText.h"
#include "platform/gui/Text.h"
#include "play/PopupGameResult.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

using namespace testing;

engine::Rect RectOf(const engine::Text* label) {
    return engine::GuiLayout::RectOf(label->gameObject());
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
        engine::SdlBackendOptions options;
        options.mode = engine::SdlBackendOptions::Mode::Offscreen;
        options.width = width;
        options.height = 1280;
        engine::SdlBackend font(options);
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

    // The gold row's caption, with its bonus, and its value never share room.
    EXPECT_FALSE(Overlap(RectOf(result->text_goldEarnLabel), RectOf(result->text_goldEarn)));
}

}  // namespace
}  // namespace lanesmith
