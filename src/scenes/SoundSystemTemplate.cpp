/*
 * Builds the sound system as one object that carries the player factory, the system itself and the
 * two sound components the system points to. The factory gets its settings first, then the system
 * is wired to it by plain pointers between components of the same object.
 */
#include "platform/engine/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "scenes/UITemplates.h"
#include "sound/SoundSystem.h"

namespace lanesmith {

using engine::Object;

namespace {

Object* MakeSoundPlayer(Object* parent) {
    Object* object = Object::Create("SoundInstance", parent);
    object->AddComponent<engine::AudioSource>();
    object->AddComponent<SoundInstance>();  // hides its object in Init
    return object;
}

}  // namespace

Object* MakeSoundSystem(Object* parent) {
    const engine::Config tuning = engine::Resources::LoadConfig("tuning").Child("SoundSystem");
    Object* object = Object::Create("SoundSystem", parent);
    auto* factory = object->AddComponent<SoundInstanceFactory>();
    // The factory keeps the function, not a finished player, so each call yields a separate object
    // with its own AudioSource.
    factory->instanceTemplate = MakeSoundPlayer;
    factory->preloadInstance = tuning.Int("preloadInstance");
    factory->root = object;  // the players survive scene changes with the system
    auto* system = object->AddComponent<SoundSystem>();
    system->dictionaryPath = tuning.String("dictionaryPath");
    system->soundFactory = factory;
    system->soundEffect = object->AddComponent<SoundEffect>();
    system->soundBG = object->AddComponent<SoundBG>();
    return object;
}

}  // namespace lanesmith
