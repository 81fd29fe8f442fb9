#include "frame/DynamicResourceSystem.h"
#include "frame/GameSystem.h"
#include "frame/HelperSystem.h"
#include "frame/Loading.h"
#include "frame/Managers.h"
#include "frame/SystemGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/gui/Image.h"
#include "platform/render/Sprite.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"

namespace lanesmith {

using engine::Object;

namespace {

Object* MakeGameSystem(Object* parent) {
    Object* object = Object::Create("GameSystem", parent);
    auto* managers = object->AddComponent<Managers>();
    managers->managers = {object->AddComponent<UserManager>()};
    auto* system = object->AddComponent<GameSystem>();
    system->manager = managers;
    return object;
}

Object* MakeHelperSystem(Object* parent) {
    Object* object = Object::Create("HelperSystem", parent);
    Object* logRoot = Object::Create("LogRoot", object);
    Object* panel = Object::Create("LogPanel", logRoot);
    panel->SetActive(false);
    auto* log = object->AddComponent<HelperLog>(true);
    log->logPanel = panel;
    object->AddComponent<HelperSystem>()->log = log;
    return object;
}

Object* MakeDynamicResourceSystem(Object* parent) {
    Object* object = Object::Create("DynamicResourceSystem", parent);
    auto* system = object->AddComponent<DynamicResourceSystem>();
    engine::SpriteLibrary::Load();
    for (const engine::Sprite& sprite : engine::SpriteLibrary::All())
        system->resources.push_back({sprite.id, &sprite});
    return object;
}

}  // namespace

void BuildStartupScene() {
    Object* generatorObject = Object::Create("SystemGenerator");
    auto* generator = generatorObject->AddComponent<SystemGenerator>();
    generator->systemObjects = {MakeGameSystem, MakeHelperSystem, MakeDynamicResourceSystem};

    Object* loadingObject = Object::Create("Loading");
    Object* blackScreen = Object::Create("BlackScreen", loadingObject);
    auto* image = blackScreen->AddComponent<engine::Image>();
    image->SetColor(engine::Color::Black());
    auto* loading = loadingObject->AddComponent<Loading>();
    loading->generator = generator;
    loading->blackScreen = image;
}

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kStartupScene, BuildStartupScene);
    engine.RegisterScene(kMainScene, BuildMainScene);
}

}  // namespace lanesmith
