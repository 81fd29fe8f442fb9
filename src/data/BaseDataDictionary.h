#pragma once
// Base of every balance table. A table is created once by DataLoader and lives for the
// rest of the process in the Datas registry; its rows are replaced as a whole by each
// InitWithContent (the table download does so at run time).
#include <string_view>

namespace lanesmith {

class BaseDataDictionary {
public:
    BaseDataDictionary() = default;
    BaseDataDictionary(const BaseDataDictionary&) = delete;
    BaseDataDictionary& operator=(const BaseDataDictionary&) = delete;
    virtual ~BaseDataDictionary() = default;

    // Loads the table's text asset and parses it. Throws DataTableError when the asset is
    // missing, malformed or without rows.
    virtual void Init() {}
    // Drops every row, then parses `content` row by row. On a malformed line it throws
    // DataTableError and keeps the rows read before that line.
    virtual void InitWithContent(std::string_view /*content*/) {}
};

}  // namespace lanesmith
