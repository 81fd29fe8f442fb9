/*
 * Fits a 720 by 1280 layout into outputs of several sizes and checks the single scale, the
 * centring offsets and the mapping of points in both directions. A table covers the fit, and the
 * remaining tests cover the mapping.
 */
#include <gtest/gtest.h>

#include "platform/render/Letterbox.h"

namespace lanesmith::engine {
namespace {

struct FitCase {
    int width, height;
    // The scale is output pixels per layout unit; the offsets are the left and top bars in output
    // pixels.
    float scale, offsetX, offsetY;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, ScalesUniformlyAndCentres) {
    const FitCase& c = GetParam();
    const Letterbox box = Letterbox::Fit(c.width, c.height);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
    // The layout always fits inside the output and touches two of its sides.
    const Rect v = box.viewport();
    EXPECT_LE(v.xMax(), static_cast<float>(c.width) + 1e-3f);
    EXPECT_LE(v.yMax(), static_cast<float>(c.height) + 1e-3f);
}

// The scale is the smaller of width / 720 and height / 1280, and the space left over is halved.
// For 1280 by 720 that is 0.5625, so the layout is 405 wide and each bar is (1280 - 405) / 2 =
// 437.5.
INSTANTIATE_TEST_SUITE_P(Outputs, LetterboxFit,
                         ::testing::Values(FitCase{720, 1280, 1, 0, 0},     // exact
                                           FitCase{1440, 2560, 2, 0, 0},    // HiDPI double
                                           FitCase{360, 640, 0.5f, 0, 0},   // half
                                           FitCase{1000, 1280, 1, 140, 0},  // bars left and right
                                           FitCase{720, 1600, 1, 0, 160},   // bars above and below
                                           FitCase{1280, 720, 0.5625f, 437.5f, 0},  // landscape
                                           FitCase{0, 0, 0, 0, 0}));                // minimised

TEST(Letterbox, MapsBetweenLayoutAndOutputBothWays) {
    const Letterbox box = Letterbox::Fit(1280, 720);
    const Vector2 corner = box.LayoutToOutput(Vector2{720, 1280});
    EXPECT_FLOAT_EQ(corner.x, 437.5f + 405);
    EXPECT_FLOAT_EQ(corner.y, 720);
    // The last point lies outside the layout and must come back unchanged, so neither direction
    // may clamp.
    for (Vector2 p : {Vector2{0, 0}, Vector2{360, 640}, Vector2{719, 1}, Vector2{-10, 1300}}) {
        const Vector2 back = box.OutputToLayout(box.LayoutToOutput(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // A click on a bar lies outside the layout.
    EXPECT_LT(box.OutputToLayout({100, 300}).x, 0);
    const Rect r = box.LayoutToOutput(Rect{0, 0, 720, 1280});
    EXPECT_EQ(r, box.viewport());
}

TEST(Letterbox, ADegenerateOutputMapsEverythingToTheOrigin) {
    const Letterbox box = Letterbox::Fit(0, 100);
    // A width of 0 gives a scale of 0, which has no inverse, so the origin is the agreed answer.
    EXPECT_EQ(box.OutputToLayout({50, 50}), (Vector2{0, 0}));
}

}  // namespace
}  // namespace lanesmith::engine
