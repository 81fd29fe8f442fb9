#pragma once
// Base of every pooled object. An object is free exactly while it is hidden.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lanesmith {

class FactoryInstance : public engine::Component {
public:
    // True while the object is hidden: the pool may hand it out.
    virtual bool isAvaiable() const { return !gameObject().activeSelf(); }
    // Once, right after the object is created.
    virtual void Init() {}
    // Returns the object to the pool by hiding it.
    virtual void Clear() {
        if (gameObject().activeSelf()) gameObject().SetActive(false);
    }
    // Prepares the object for a new use; every time it is handed out.
    virtual void ResetInstance() {}
};

}  // namespace lanesmith
