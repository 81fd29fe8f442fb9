#pragma once
// The fail view of the forge result: the weapon the attempt left and what happened to it.
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Image;
class Text;
}  // namespace engine

struct WeaponData;

class PopupAlchemyResult_Fail : public engine::Component {
public:
    // Authored.
    engine::Image* sr_weapon = nullptr;
    engine::Text* text_log = nullptr;

    void SetLog(const std::string& log);
    void SetWeapon(const WeaponData& wp);
};

}  // namespace lanesmith
