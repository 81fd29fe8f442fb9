#pragma once
// A drop shadow for a label: a second label drawn just beneath it that copies the
// source's text whenever it changes (checked after the frame's updates and routines).
#include "platform/engine/Component.h"
#include "platform/gui/Text.h"

namespace lanesmith {

class LabelShadow : public engine::Component {
public:
    engine::Text* source = nullptr;
    engine::Text* shadow = nullptr;

protected:
    void LateUpdate(float /*dt*/) override {
        if (!source || !shadow || source->revision() == seen_) return;
        seen_ = source->revision();
        shadow->SetText(source->text());
    }

private:
    unsigned seen_ = ~0u;
};

}  // namespace lanesmith
