#pragma once
// Base of the text codecs managers use for their values. Deserialize throws
// SaveFormatError on text it cannot read.
#include <string>

#include "frame/SaveDict.h"

namespace lanesmith {

template <class T>
class BaseSerializer {
public:
    virtual ~BaseSerializer() = default;
    virtual std::string Serialize(const T& unit) const = 0;
    virtual T Deserialize(const std::string& str) const = 0;
};

}  // namespace lanesmith
