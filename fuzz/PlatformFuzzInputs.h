#pragma once
// What the engine layer reads from outside, one feeder per text: the input script, a JSON
// configuration file, the preference file, the recorded notification schedule, rich-text
// markup and WAV headers. Shared by the
// fuzz targets and the corpus replay test. Each feeder lets out only the text's own error
// type and stops the process (a fault for the fuzzer) when a reader breaks its contract.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Config.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/gui/RichText.h"
#include "platform/render/Sprite.h"
#include "platform/sdk/RecordingNotification.h"

namespace lanesmith::fuzz {

inline void Require(bool holds) {
    if (!holds) std::abort();
}

inline void FeedInputScript(std::string_view text) {
    try {
        const engine::InputScript script = engine::InputScript::Parse(text, "fuzz");
        const auto& events = script.events();
        for (std::size_t i = 1; i < events.size(); ++i)
            Require(events[i - 1].frame <= events[i].frame);
        Require(events.empty() || script.lastFrame() == events.back().frame);
    } catch (const engine::InputScriptError& e) {
        Require(e.line() > 0);
    }
}

// Every accessor on every member, as the game's readers would try them.
inline void WalkConfig(const engine::Config& node, int depth = 0) {
    if (depth > 64) return;  // the game's files are a few levels deep
    for (const std::string& key : node.Keys()) {
        const auto attempt = [](auto read) {
            try {
                read();
            } catch (const engine::ConfigError&) {
            }
        };
        attempt([&] { (void)node.Float(key); });
        attempt([&] { (void)node.Double(key); });
        attempt([&] { (void)node.Int(key); });
        attempt([&] { (void)node.Bool(key); });
        attempt([&] { (void)node.String(key); });
        attempt([&] { (void)node.Strings(key); });
        attempt([&] { (void)node.Floats(key); });
        attempt([&] { WalkConfig(node.Child(key), depth + 1); });
        attempt([&] {
            for (const engine::Config& item : node.Array(key)) WalkConfig(item, depth + 1);
        });
    }
}

// Returns the parsed file, or an empty one when it does not parse.
inline engine::Config FeedConfig(std::string_view text, const char* fileName) {
    try {
        engine::Config config = engine::Config::Parse(text, fileName);
        WalkConfig(config);
        return config;
    } catch (const engine::ConfigError&) {
        return engine::Config();
    }
}

// An SVG as the sprite loader reads it: its head, for the root element's size.
inline void FeedSvgHead(std::string_view text) {
    const engine::Vector2 size =
        engine::SpriteLibrary::SizeOf(text.substr(0, engine::SpriteLibrary::kHeadBytes));
    Require(!std::isnan(size.x) && !std::isnan(size.y));
}

// A file that reads must write back to a file that reads the same.
inline void FeedPrefsText(std::string_view text) {
    engine::PrefsStore store("");
    if (!store.LoadText(text)) return;
    const std::optional<std::string> written = store.ToText();
    Require(written.has_value());
    engine::PrefsStore again("");
    Require(again.LoadText(*written));
    Require(again.ToText() == written);
}

inline void FeedNotificationSchedule(std::string_view text) {
    engine::RecordingNotification schedule("");
    if (!schedule.LoadText(text)) Require(schedule.entries().empty());
}

inline void FeedRichText(std::string_view text) {
    std::vector<engine::RichSpan> spans;
    for (bool rich : {true, false}) {
        engine::RichText::Parse(text, engine::Color::White(), rich, spans);
        for (const engine::RichSpan& span : spans)
            Require(span.begin <= text.size() && span.length <= text.size() - span.begin);
    }
    (void)engine::RichText::PlainText(text);
    (void)engine::RichText::ParseColor(text);
}

inline void FeedWavHeader(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    const float seconds = engine::Resources::WavLength(in);
    Require(std::isfinite(seconds) && seconds >= 0);
}

}  // namespace lanesmith::fuzz
