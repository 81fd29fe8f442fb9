#pragma once
// Scenes by index. A scene is the function that builds its objects. LoadScene takes
// effect at the end of the current frame: every object not marked DontDestroyOnLoad is
// destroyed, then the scene's builder runs; its components start in the next frame.
#include <functional>

namespace lanesmith::engine {

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void RegisterScene(int index, Builder builder);
    static void LoadScene(int index);
    // The index of the scene last built, -1 before any.
    static int activeSceneIndex();
};

}  // namespace lanesmith::engine
