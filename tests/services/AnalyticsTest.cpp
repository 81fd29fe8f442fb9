/*
 * Checks the analytics log by reading the file back after events are sent, then the teardown of
 * push messaging and the validation of the display ad settings. Events go through the Analytics
 * component or straight to the service, and both end up as one JSON object per line. Lines opens
 * the file anew on each call, so the tests rely on a line being readable as soon as the logging
 * call returns.
 */
#include "services/Analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/sdk/PushMessaging.h"
#include "services/CloudMessaging.h"
#include "services/DisplayAds.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    // If the file cannot be opened, the first getline fails and the result is simply empty.
    std::ifstream in(engine::AnalyticsService::FilePath());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AnalyticsTest, ForwardsScreensAndEventsAndDropsTheCategoryForm) {
    testing::EngineHarness harness;
    auto* analytics = engine::Object::Create("Analytics")->AddComponent<Analytics>();
    analytics->Init();
    analytics->LogScreen("Popup", "Settings");
    analytics->LogEvent("Main menu", "Watch Video Completed", 1);
    analytics->LogEvent("GameResult", "Gold earn", 250.5);
    // 2 to the power of 40 does not fit in 32 bits, so the exact digits checked below show that
    // the value is not narrowed on its way to the file.
    analytics->LogEvent("Gameplay", "Total", std::int64_t{1} << 40);
    analytics->LogEvent("Shop", "Purchase Item", std::string("videoads"));
    // This form, with a label, must write nothing: six calls in all leave five lines.
    analytics->LogEvent("Category", "Action", "Label", std::int64_t{5});

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find(R"("type":"screen","screen":"Popup","class":"Settings")"),
              std::string::npos);
    EXPECT_NE(lines[1].find(R"("name":"Main menu","param":"Watch Video Completed","value":1})"),
              std::string::npos);
    EXPECT_NE(lines[2].find(R"("value":250.5})"), std::string::npos);
    EXPECT_NE(lines[3].find(R"("value":1099511627776})"), std::string::npos);
    EXPECT_NE(lines[4].find(R"("value":"videoads"})"), std::string::npos);
    for (const auto& line : lines) EXPECT_EQ(line.find("Category"), std::string::npos);
}

// The file never grows past its cap: a full file becomes the one earlier file, replacing
// the one before it.
TEST(AnalyticsTest, AFullFileIsRotatedKeepingOneEarlierFile) {
    testing::EngineHarness harness;
    const auto file = engine::AnalyticsService::FilePath();
    const auto earlier = engine::AnalyticsService::EarlierFilePath();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the file is resized. Opening it also empties the file, which in round 2 still holds the
        // event of round 1.
        std::ofstream(file) << "round " << round << "\n";
        // Leaves room for 10 bytes, fewer than any event line needs, so the next event must rotate
        // the file. The growth is filled with zero bytes after the first line, which stays
        // readable.
        std::filesystem::resize_file(file, engine::AnalyticsService::kMaxFileBytes - 10);
        engine::AnalyticsService::LogEvent("Gameplay", "Start game", round);
        // The same size as before shows that the full file was moved whole, without the new event.
        EXPECT_EQ(std::filesystem::file_size(earlier),
                  engine::AnalyticsService::kMaxFileBytes - 10);
        std::ifstream kept(earlier);
        std::string first;
        std::getline(kept, first);
        EXPECT_EQ(first, "round " + std::to_string(round));
        // The new event is alone in the fresh file. The assertion also guards the index on the
        // next line.
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_NE(Lines()[0].find("\"value\":" + std::to_string(round)), std::string::npos);
    }
    // Below the cap, lines are appended.
    engine::AnalyticsService::LogEvent("Gameplay", "Start game", 3);
    EXPECT_EQ(Lines().size(), 2u);
}

TEST(AnalyticsTest, PushRegistrationSurvivesTheServiceGoingFirst) {
    testing::EngineHarness harness;
    auto* messaging = engine::Object::Create("Push")->AddComponent<CloudMessaging>();
    // The adapter is set up before the service starts, which gives the creation order that the
    // teardown at the end depends on.
    messaging->Init();
    CloudMessaging::PrepareService();
    EXPECT_TRUE(engine::PushMessaging::IsStarted());
    engine::PushMessaging::Send({.body = "hello"});
    harness.Step(2);  // token and message arrive and are ignored
    // The service's object was created after the adapter's, so it is torn down first; the
    // adapter's handlers must let go of it without touching it.
}

TEST(DisplayAdsSettingsTest, MissingOrBadKeysNameThemselves) {
    testing::EngineHarness harness;
    auto* ads = engine::Object::Create("Ads")->AddComponent<DisplayAds>();
    // Complete except for DA_reload, so each case can add a valid value, a bad one or none.
    const std::string good =
        R"("enableBanner":true,"enableIads":true,"enableVideos":false,"AndroidBannerId":"b",)"
        R"("AndroidIadsId":"i","AndroidVideoId":"v")";
    ads->ApplySettings(
        engine::Config::Parse("{\"DisplayAds\":{" + good + R"(,"DA_reload":30}})", "settings.json")
            .Child("DisplayAds"));
    EXPECT_EQ(ads->AndroidIadsId, "i");
    EXPECT_FALSE(ads->EnableVideo());
    EXPECT_FLOAT_EQ(ads->DA_reload, 30);
    const auto fails = [&](const std::string& body, const std::string& words) {
        try {
            ads->ApplySettings(
                engine::Config::Parse("{\"DisplayAds\":{" + body + "}}", "settings.json")
                    .Child("DisplayAds"));
            // Reached only when the settings were accepted without an exception, which is itself a
            // failure here.
            ADD_FAILURE() << "accepted: " << body;
        } catch (const engine::ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
        }
    };
    fails(good, "settings.json: DisplayAds.DA_reload is missing");
    fails(good + R"(,"DA_reload":0)", "DA_reload must be above 0");
    // The other keys are absent too, so the message must name the key of the wrong type and not a
    // missing one.
    fails(R"("enableBanner":"yes")", "DisplayAds.enableBanner");
}

}  // namespace
}  // namespace lanesmith
