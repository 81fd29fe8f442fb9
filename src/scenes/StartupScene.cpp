/*
 * Assembles the start-up scene: a loading object with its black cover, and a generator holding the
 * list of functions that make the game's systems. BuildStartupScene creates the loading object
 * first, then the generator, and links the two last. The system makers in this source each create
 * a root object under the given parent, add and wire its components, and return it. They are
 * stored as functions, so building the scene does not itself create any system.
 */
#include "frame/DynamicResourceSystem.h"
#include "frame/GameSystem.h"
#include "frame/HelperLogPicker.h"
#include "frame/HelperSystem.h"
#include "frame/Loading.h"
#include "frame/Managers.h"
#include "frame/SystemGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"
#include "platform/gui/PointerListener.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Sprite.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "scenes/ServiceTemplates.h"
#include "scenes/UITemplates.h"
#include "services/CloudMessaging.h"

namespace lanesmith {

using engine::Object;

namespace {

Object* MakeGameSystem(Object* parent) {
    Object* object = Object::Create("GameSystem", parent);
    auto* managers = object->AddComponent<Managers>();
    // The UserManager is added to this same object and listed in Managers before GameSystem
    // receives the pointer.
    managers->managers = {object->AddComponent<UserManager>()};
    auto* system = object->AddComponent<GameSystem>();
    system->manager = managers;
    return object;
}

Object* MakeHelperSystem(Object* parent) {
    Object* object = Object::Create("HelperSystem", parent);
    // The log draws over every screen; a double tap on the top-left corner opens it.
    Object* logRoot = Object::Create("LogRoot", object);
    // 1000 is above the 900 of the loading cover, so the log can be read during loading too.
    logRoot->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    Object* pickerArea = Object::Create("LogPicker", logRoot);
    pickerArea->AddComponent<engine::RectTransform>()->Place(0, 0, 96, 96);
    auto* picker = pickerArea->AddComponent<HelperLogPicker>();
    picker->doubleClickTime = 0.3f;
    auto* touch = pickerArea->AddComponent<engine::PointerListener>();
    touch->blocksPointer = false;  // the corner stays usable by the screens beneath
    // The picker sits on the same object as this listener, which keeps the captured pointer and
    // its target together.
    touch->AddPointerDownListener([picker](engine::Vector2) { picker->OnTouchDown(); });

    // Created after the picker area: as the later sibling, the open panel draws over that corner.
    Object* panel = Object::Create("LogPanel", logRoot);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->SetColor({0.03f, 0.04f, 0.06f, 0.92f});
    Object* textObject = Object::Create("LogText", panel);
    auto* textRect = textObject->AddComponent<engine::RectTransform>();
    textRect->Stretch();
    // On a stretched rectangle these are offsets from the parent's size: 32 narrower and 128
    // shorter. With a centred pivot, moving it down 48 leaves 16 units at the sides and bottom and
    // 64 + 48 = 112 at the top, clear of the close button, which ends at 16 + 64 = 80.
    textRect->sizeDelta = {-32, -128};
    textRect->anchoredPosition = {0, 48};
    auto* logText = textObject->AddComponent<engine::Text>();
    logText->SetFontSize(18);
    logText->SetAlignment(engine::TextAnchor::LowerLeft);
    Object* title = Object::Create("LogTitle", panel);
    title->AddComponent<engine::RectTransform>()->Place(16, 24, 400, 48);
    auto* titleText = title->AddComponent<engine::Text>();
    titleText->SetText("Log");
    titleText->SetFontSize(30);
    titleText->SetBold(true);
    titleText->SetAlignment(engine::TextAnchor::MiddleLeft);
    Object* close = Object::Create("LogClose", panel);
    // Measured from the left of the 720-wide layout: x is 544, so the button ends at 704, 16 units
    // from the right edge.
    close->AddComponent<engine::RectTransform>()->Place(720 - 16 - 160, 16, 160, 64);
    close->AddComponent<engine::Image>()->SetColor({0.55f, 0.16f, 0.14f, 1});
    auto* closeButton = close->AddComponent<engine::Button>();
    Object* closeLabel = Object::Create("Label", close);
    closeLabel->AddComponent<engine::RectTransform>()->Stretch();
    auto* closeText = closeLabel->AddComponent<engine::Text>();
    closeText->SetText("Close");
    closeText->SetFontSize(28);
    closeText->SetAlignment(engine::TextAnchor::MiddleCenter);
    panel->SetActive(false);

    // The log component belongs to the system object, not to the panel, so hiding the panel leaves
    // the component's own object active.
    auto* log = object->AddComponent<HelperLog>(true);
    log->logPanel = panel;
    log->logText = logText;
    closeButton->AddClickListener([log] { log->ShowLog(false); });
    object->AddComponent<HelperSystem>()->log = log;
    return object;
}

Object* MakeDynamicResourceSystem(Object* parent) {
    Object* object = Object::Create("DynamicResourceSystem", parent);
    auto* system = object->AddComponent<DynamicResourceSystem>();
    // The library has to be loaded before the loop below walks through it.
    engine::SpriteLibrary::Load();
    // Taken by reference because the address is stored: a copy would leave each entry pointing at
    // a dead local. The library must keep its sprites in place while the entries are in use.
    for (const engine::Sprite& sprite : engine::SpriteLibrary::All())
        system->resources.push_back({sprite.id, &sprite});
    return object;
}

}  // namespace

void BuildStartupScene() {
    // The loading object starts before the generator: both set a target frame rate, and
    // the generator's (the player's choice) is the one that stays.
    Object* loadingObject = Object::Create("Loading");
    Object* blackScreen = Object::Create("BlackScreen", loadingObject);
    blackScreen->AddComponent<engine::Canvas>()->sortingOrder = 900;  // over every screen
    blackScreen->AddComponent<engine::RectTransform>()->Stretch();
    auto* image = blackScreen->AddComponent<engine::Image>();
    image->SetColor(engine::Color::Black());
    auto* loading = loadingObject->AddComponent<Loading>();

    Object* generatorObject = Object::Create("SystemGenerator");
    auto* generator = generatorObject->AddComponent<SystemGenerator>();
    // Names without calls: only the functions are stored here, in this order.
    generator->systemObjects = {MakeGameSystem,       MakeUISystem,     MakeSoundSystem,
                                MakeThirdPartySystem, MakeHelperSystem, MakeDynamicResourceSystem};

    // Loading had to be created first, so its link to the generator can be set only now that both
    // exist.
    loading->generator = generator;
    loading->blackScreen = image;
    // Stored as a step for Loading to run, not called while the scene is being built.
    loading->heavyLoadingSteps.push_back(CloudMessaging::PrepareService);
}

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kStartupScene, BuildStartupScene);
    engine.RegisterScene(kMainScene, BuildMainScene);
}

}  // namespace lanesmith
