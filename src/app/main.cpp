// The game's entry point: reads the command line, picks the backend and runs the frames.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Config.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "scenes/Scenes.h"

using namespace lanesmith;

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lanesmith: %s\n", parsed.error.c_str());
        return 2;
    }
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
    if (assets.empty()) assets = engine::Resources::FindAssetsDir(argv[0]);
    if (assets.empty()) assets = LANESMITH_SOURCE_ASSETS;
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "lanesmith: the assets folder %s does not exist\n", assets.c_str());
        return 1;
    }
    engine::Resources::SetAssetsDir(assets);

    engine::EngineConfig config;
    config.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    config.seed = options.seed;
    try {
        engine::Engine engine(config, std::make_unique<engine::HeadlessBackend>());
        RegisterScenes(engine);
        engine.Boot(kStartupScene);
        engine.Run(options.frames);
    } catch (const engine::ConfigError& e) {
        std::fprintf(stderr, "lanesmith: %s\n", e.what());
        return 1;
    }
    return 0;
}
