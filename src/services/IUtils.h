#pragma once
// Marker of the utilities that UtilsCenter registers.
namespace lanesmith {

class IUtils {
public:
    virtual ~IUtils() = default;
};

}  // namespace lanesmith
