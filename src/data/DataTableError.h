#pragma once
// The error a malformed balance table stops loading with. Its message names the table's
// resource path, the 1-based line (the header is line 1) and the column, for example
//   Datas/weapons:4: column 5 (Gold): "12x" is not a number
// A table that throws keeps the rows it read before the bad line.
#include <stdexcept>
#include <string>
#include <string_view>

namespace lanesmith {

class DataTableError : public std::runtime_error {
public:
    // An error about the table as a whole (a missing text asset, an empty table).
    DataTableError(std::string_view path, std::string_view problem);
    // An error at one column of one line.
    DataTableError(std::string_view path, int line, int column, std::string_view field,
                   std::string_view problem);

    const std::string& path() const { return path_; }
    // 1-based line number, 0 when the error is not about one line.
    int line() const { return line_; }
    // Column index counted from 0, -1 when the error is not about one column.
    int column() const { return column_; }

    // Writes the message to the engine's error log, then throws `error`.
    [[noreturn]] static void Raise(const DataTableError& error);

private:
    std::string path_;
    int line_ = 0;
    int column_ = -1;
};

}  // namespace lanesmith
