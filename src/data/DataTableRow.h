#pragma once
// One line of a balance table, split into columns, with readers that apply the common
// rules of every table: integers as 32-bit integers, doubles and floats with "." as the
// decimal point and white space around them allowed, text trimmed at both ends. A reader
// that cannot read its column raises a DataTableError naming the table, line and column.
//
// ForEach walks a whole table text: lines end at line feeds only (a carriage return stays
// in the line, and a line holding only "\r" is not empty), the first line is the header and
// is skipped, empty lines are skipped, and columns are split at every comma with no quoting.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lanesmith {

class DataTableRow {
public:
    // The largest amount (hit points, gold, damage) a table may hold: far above any balance
    // of the game, and far from overflowing once the game's multipliers apply.
    static constexpr double kMostAmount = 1e100;

    DataTableRow(std::string_view path, int line, std::vector<std::string_view> columns);

    // Calls `onRow` for every data line of `content`, in file order. The row and its
    // columns are views into `content`, valid only during the call.
    static void ForEach(std::string_view path, std::string_view content,
                        const std::function<void(const DataTableRow&)>& onRow);

    std::string_view path() const { return path_; }
    int line() const { return line_; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    bool Has(int column) const { return column >= 0 && column < ColumnCount(); }

    // The column exactly as written; raises when the line has no such column. `field`
    // names the column in the error.
    std::string_view Raw(int column, std::string_view field) const;
    int Int(int column, std::string_view field) const;
    double Double(int column, std::string_view field) const;
    float Float(int column, std::string_view field) const;
    std::string Text(int column, std::string_view field) const;
    // The same readers for values the game can only play with inside [low, high]; outside
    // it the table is refused, naming the line, the column and the range.
    int IntIn(int column, std::string_view field, int low, int high) const;
    // `aboveLow`: low itself is refused too.
    double DoubleIn(int column, std::string_view field, double low, double high,
                    bool aboveLow = false) const;

    [[noreturn]] void Fail(int column, std::string_view field, std::string_view problem) const;

private:
    [[noreturn]] void FailNumber(int column, std::string_view field, std::string_view kind) const;

    std::string_view path_;
    int line_ = 0;
    std::vector<std::string_view> columns_;
};

}  // namespace lanesmith
