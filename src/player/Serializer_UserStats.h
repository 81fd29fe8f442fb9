#pragma once
// The player record as one line of text: seven sections joined by ";", the fields of a
// section joined by ",", positional, without names, escapes or a version mark:
//   0 progress     MaxMonsterUnlocked,WeaponGrade,WeaponEnhance
//   1 wallet       Gold
//   2 items        key,count,key,count,...   (in the order the keys were added)
//   3 tracking     key,value,key,value,...
//   4 gold rate    Multiply,Times
//   5 extra        NextVideoAdsTime,PoisonUtils,Sound,Music   (switches as 1 or 0)
//   6 tutorials    key,key,...
// The default record reads "0,1,0;0;;;100,0;0,0,1,1;". Numbers use InvariantNumber.
//
// Reading is lenient where the record allows it: white space around numbers, tracking
// keys trimmed, an unpaired trailing key ignored, extra fields and sections ignored, a
// missing tutorial section. A PoisonUtils that is not a whole number in range ("4E+12",
// "1.5", "") is read as 0 and its text kept in UserExtra::UnreadablePoisonUtils, for
// RecordRepair to set right and report. Anything else that does not fit throws
// SaveFormatError naming the section and field. The codec holds no state.
#include <string>

#include "frame/BaseSerializer.h"
#include "player/UserStats.h"

namespace lanesmith {

class Serializer_UserStats : public BaseSerializer<UserStats> {
public:
    // Keys must not hold ",", ";" or "#" (the record's and the container's separators);
    // the game's keys are fixed words.
    std::string Serialize(const UserStats& unit) const override;
    UserStats Deserialize(const std::string& str) const override;
};

}  // namespace lanesmith
