#pragma once
// Base of the service adapters that ThirdPartySystem starts. The hub calls Init on every
// adapter in its list order, then Setup on every adapter in the same order, so Setup may
// use what any other adapter's Init created.
#include "platform/engine/Component.h"

namespace lanesmith {

class BaseThirdParty : public engine::Component {
public:
    // Creates the adapter's SDK objects. Called once, by the hub only.
    virtual void Init() = 0;
    // Wires the adapter to other adapters, after every adapter ran Init. Called once.
    virtual void Setup() {}
};

}  // namespace lanesmith
