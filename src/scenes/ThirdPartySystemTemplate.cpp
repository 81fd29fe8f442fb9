/*
 * Builds the hub of the online services as one object: every adapter is a component on it, and the
 * hub component is added last with a list of them. Settings are loaded once, and the adapters that
 * need some get their own section of them.
 */
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "scenes/ServiceTemplates.h"
#include "services/Analytics.h"
#include "services/CloudMessaging.h"
#include "services/DisplayAds.h"
#include "services/LocalNotification.h"
#include "services/ThirdPartySystem.h"
#include "services/VideoAds.h"

namespace lanesmith {

using engine::Object;

Object* MakeThirdPartySystem(Object* parent) {
    const engine::Config settings = engine::Resources::LoadConfig("settings");
    Object* object = Object::Create("ThirdPartySystem", parent);
    auto* displayAds = object->AddComponent<DisplayAds>();
    displayAds->ApplySettings(settings.Child("DisplayAds"));
    auto* videoAds = object->AddComponent<VideoAds>();
    videoAds->zoneId = settings.Child("VideoAds").String("zoneId");
    // Video ads hold a pointer to the display ads adapter, so that one must be created first.
    videoAds->displayAds = displayAds;
    auto* analytics = object->AddComponent<Analytics>();
    auto* messaging = object->AddComponent<CloudMessaging>();
    auto* notifications = object->AddComponent<LocalNotification>();
    notifications->ApplySettings(settings.Child("LocalNotification"));
    auto* system = object->AddComponent<ThirdPartySystem>();
    // An adapter missing from this list would exist on the object but be unknown to the hub.
    system->parties = {displayAds, videoAds, analytics, messaging, notifications};
    return object;
}

}  // namespace lanesmith
