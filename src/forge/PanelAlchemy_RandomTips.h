#pragma once
// Tips typed into a box on the forge panel, one character at a time (a colour tag is
// typed whole). A new tip may start every `cooldown` seconds, once the one being typed is
// done. Tips pause while the panel is hidden and start afresh when it is shown again;
// after CloseTip none starts any more.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

namespace engine {
class Text;
}

class PanelAlchemy_RandomTips : public engine::Component {
public:
    // Authored.
    engine::Text* text_tip = nullptr;
    std::vector<std::string> tips;  // at least one
    float updateRate = 0.03f;       // seconds between two typed characters
    float cooldown = 8;             // seconds between two tip starts

    // Starts typing a random tip unless one is being typed.
    void ShowTip();
    // Stops the typing for good.
    void CloseTip();

    bool IsTyping() const { return held_; }
    const std::string& Typed() const { return builder; }

protected:
    void Update(float dt) override;
    void OnDisable() override;

private:
    engine::Routine Typing();

    std::string builder;
    float curCooldown = 0;
    engine::RoutineHandle cour;
    bool held_ = false;
    bool closed_ = false;
};

}  // namespace lanesmith
