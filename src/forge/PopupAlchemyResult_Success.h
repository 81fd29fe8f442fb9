#pragma once
// The success view of the forge result: the new weapon, its name and its damage change.
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Image;
class Text;
}  // namespace engine

struct WeaponData;

class PopupAlchemyResult_Success : public engine::Component {
public:
    // Authored.
    engine::Image* sr_weapon = nullptr;
    engine::Text* text_newName = nullptr;
    engine::Text* text_newDamage = nullptr;

    void SetNewName(const std::string& wpName);
    // "Base Damage\n{old} -> {new}" in the short form of large numbers.
    void SetNewDamage(double oldDamage, double newDamage);
    void SetWeapon(const WeaponData& wp);
};

}  // namespace lanesmith
