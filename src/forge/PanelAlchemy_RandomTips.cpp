#include "forge/PanelAlchemy_RandomTips.h"

#include "platform/engine/Random.h"
#include "platform/gui/Text.h"

namespace lanesmith {
namespace {

// The length of the piece of `tip` that starts at `at` and is typed in one step: a whole
// colour tag, a whole UTF-8 character, or one byte.
std::size_t StepLength(const std::string& tip, std::size_t at) {
    if (tip[at] == '<') {
        const std::size_t close = tip.find('>', at);
        if (close != std::string::npos) return close - at + 1;
    }
    std::size_t n = 1;
    while (at + n < tip.size() && (static_cast<unsigned char>(tip[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

void PanelAlchemy_RandomTips::Update(float dt) {
    if (curCooldown < 0) {
        ShowTip();
        curCooldown = cooldown;
    } else {
        curCooldown -= dt;
    }
}

void PanelAlchemy_RandomTips::ShowTip() {
    if (held_ || closed_ || tips.empty()) return;
    held_ = true;
    cour = StartRoutine(Typing());
}

void PanelAlchemy_RandomTips::CloseTip() {
    StopRoutine(cour);
    closed_ = true;
}

void PanelAlchemy_RandomTips::OnDisable() {
    // Hiding the panel ends the typing routine; without this the hold would never be let
    // go and no tip would start again.
    held_ = false;
}

engine::Routine PanelAlchemy_RandomTips::Typing() {
    const std::string& tip =
        tips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tips.size())))];
    builder.clear();
    for (std::size_t at = 0; at < tip.size();) {
        const std::size_t n = StepLength(tip, at);
        builder.append(tip, at, n);
        at += n;
        if (text_tip) text_tip->SetText(builder);
        co_await engine::Wait::Seconds(updateRate);
    }
    held_ = false;
}

}  // namespace lanesmith
