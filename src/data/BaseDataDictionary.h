#pragma once
// Base of every balance table. A table is created once by DataLoader and lives for the
// rest of the process in the Datas registry; its rows are replaced as a whole by each
// InitWithContent (the table download does so at run time).
#include <cstddef>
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

    virtual std::size_t RowCount() const { return 0; }
    // Exchanges every row with `other`, a table of the same class, without copying or
    // failing: a set of new tables, parsed and checked beforehand, replaces the loaded set
    // all at once or not at all.
    virtual void SwapRows(BaseDataDictionary& /*other*/) {}
};

}  // namespace lanesmith
