#pragma once
// Authored objects of the online services. Their identifiers and switches are read from
// assets/settings.json (a missing key stops start-up naming it).
namespace lanesmith {

namespace engine {
class Object;
}

// The service hub with its adapters, in their fixed order.
engine::Object* MakeThirdPartySystem(engine::Object* parent);

}  // namespace lanesmith
