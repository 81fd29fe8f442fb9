// The game's entry point: reads the command line, picks the backend and runs the frames.
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "data/DataTableError.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/ErrorDialog.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Config.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "play/AutoPlayer.h"
#include "scenes/Scenes.h"
#include "scenes/TuningRanges.h"
#include "services/SettingsCheck.h"
#include "services/OrvoGameConfiguration.h"
#include "services/UtilsTimer.h"

using namespace lanesmith;

namespace {

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "lanesmith: %s\n", message.c_str());
    return code;
}

// Bad data the game cannot start without (a configuration file, a balance table): the
// message names the file, the key or line, and the reason, on stderr and, in window mode,
// in a dialog, because a player who started the game from a menu has no terminal.
int FailToStart(const Options& options, const std::string& message) {
    if (!options.headless && options.screenshot.empty())
        engine::ShowErrorDialog("Lanesmith cannot start", message);
    return Fail(1, message);
}

// Every configuration file is read once before anything starts, so that one that does not
// parse, or holds a value out of its range, stops the start at once, whichever part of the
// game would read it first. The
// game-server configuration is first read inside a timed routine, which would only log a
// missing key, so its keys are checked here too.
void CheckConfigurationFiles() {
    TuningRanges::Check(engine::Resources::LoadConfig("tuning"));
    SettingsCheck::Check(engine::Resources::LoadConfig("settings"));
    (void)OrvoGameConfiguration::FromConfig(
        engine::Resources::LoadConfig("orvo-configuration-release"));
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) return Fail(2, parsed.error);
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("lanesmith %s\n", LANESMITH_VERSION);
        return 0;
    }

    std::filesystem::path assets = options.assetsDir;
    if (assets.empty()) {
        const std::filesystem::path self = engine::Resources::ExecutablePath(argv[0]);
        assets = engine::Resources::FindAssetsDir(self, LANESMITH_INSTALLED_ASSETS);
        // Only a program in its own build tree may read the source tree: an installed copy
        // that did so would work on the developer's machine and nowhere else.
        if (assets.empty() && engine::Resources::IsInside(self, LANESMITH_BUILD_DIR))
            assets = LANESMITH_SOURCE_ASSETS;
        if (assets.empty())
            return Fail(1, "no assets folder beside " + self.string() + " nor in " +
                               LANESMITH_INSTALLED_ASSETS + " (--assets DIR names one)");
    }
    if (!std::filesystem::is_directory(assets))
        return Fail(1, "the assets folder " + assets.string() + " does not exist");
    engine::Resources::SetAssetsDir(assets);
    engine::Log::Info("Assets: " + assets.string());
    try {
        CheckConfigurationFiles();
    } catch (const engine::ConfigError& e) {
        return FailToStart(options, e.what());
    }

    // A bad script is reported before anything starts.
    std::optional<engine::InputScript> script;
    if (!options.inputScript.empty()) {
        try {
            script = engine::InputScript::Load(options.inputScript);
        } catch (const engine::InputScriptError& e) {
            return Fail(2, e.what());
        }
    }

    std::ofstream report;
    if (!options.report.empty()) {
        report.open(options.report, std::ios::out | std::ios::trunc);
        if (!report) return Fail(2, "cannot write the report " + options.report.string());
        report << AutoPlayer::CsvHeader() << '\n';
    }

    std::unique_ptr<engine::Backend> backend;
    engine::SdlBackend* drawing = nullptr;
    if (options.headless) {
        // A simulation: rests pass on the game's fixed steps, not on the server's clock.
        UtilsTimer::SetFollowGameStep(true);
        backend = std::make_unique<engine::HeadlessBackend>();
    } else {
        engine::SdlBackendOptions sdl;
        sdl.mode = options.screenshot.empty() ? engine::SdlBackendOptions::Mode::Window
                                              : engine::SdlBackendOptions::Mode::Offscreen;
        sdl.width = options.width;
        sdl.height = options.height;
        sdl.fixedSteps = options.fixedSteps;
        // Fixed steps are a simulation too, for the bot's repeatable runs.
        if (options.fixedSteps) UtilsTimer::SetFollowGameStep(true);
        try {
            auto made = std::make_unique<engine::SdlBackend>(sdl);
            drawing = made.get();
            backend = std::move(made);
        } catch (const engine::BackendError& e) {
            return Fail(1, e.what());
        }
    }

    engine::EngineConfig config;
    config.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    config.seed = options.seed;
    try {
        engine::Engine engine(config, std::move(backend));
        RegisterScenes(engine);
        RegisterGalleryScene(engine);
        engine.Boot(options.gallery ? kGalleryScene : kStartupScene);
        if (script) {
            if (options.frames > 0 && script->lastFrame() >= options.frames)
                engine::Log::Warning("the input script has events after the last frame (" +
                                     std::to_string(options.frames - 1) + "); they never happen");
            script->Attach(engine);
        }
        if (options.autoplay > 0) {
            AutoPlayer* bot = AutoPlayer::Spawn(options.autoplay, options.seed);
            if (report.is_open())
                bot->csvRow = [&report](const std::string& row) {
                    report << row << '\n' << std::flush;
                };
        }
        engine.Run(options.frames);
        engine.RethrowBadData();
        if (!options.screenshot.empty() && drawing) {
            drawing->SaveScreenshot(options.screenshot);
            // The last frame drawn: earlier than --frames asks when the bot quits first.
            std::printf("wrote %s (frame %d)\n", options.screenshot.c_str(),
                        engine.clock().frameCount - 1);
        }
    } catch (const engine::ConfigError& e) {
        return FailToStart(options, e.what());
    } catch (const DataTableError& e) {
        return FailToStart(options, std::string("balance table ") + e.what());
    } catch (const engine::BackendError& e) {
        return Fail(1, e.what());
    }
    if (report.is_open() && !report)
        return Fail(1, "the report " + options.report.string() + " could not be written in full");
    return 0;
}
