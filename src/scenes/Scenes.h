#pragma once
// The game's two scenes, in code form: what objects they hold, how they are wired and the
// tuning applied to them. Scene 0 starts the systems; scene 1 is the main scene.
namespace lanesmith {

namespace engine {
class Engine;
}

constexpr int kStartupScene = 0;
constexpr int kMainScene = 1;
// Every sprite of the art set with its id, and a sample of rich text (--gallery).
constexpr int kGalleryScene = 2;

// Registers both scene builders with `engine`.
void RegisterScenes(engine::Engine& engine);

void BuildStartupScene();
void BuildMainScene();

// Registers the gallery with `engine`.
void RegisterGalleryScene(engine::Engine& engine);
void BuildGalleryScene();

}  // namespace lanesmith
