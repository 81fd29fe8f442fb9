/*
 * Cuts a table text into lines and columns and turns single columns into checked values. ForEach
 * keeps one row object and refills it for each data line before handing it to the callback. The
 * typed readers fetch their text through Raw, which makes sure the column exists, and leave
 * parsing and trimming to InvariantNumber. The range readers build on the plain ones, and a failed
 * read ends in Fail, which throws with the row's path and line.
 */
#include "data/DataTableRow.h"

#include <cstdio>
#include <utility>

#include "data/DataTableError.h"
#include "data/InvariantNumber.h"

namespace lanesmith {

namespace {

// The offending text as it can be shown in one log line: control characters escaped,
// long texts cut.
std::string Quote(std::string_view text) {
    constexpr std::size_t kMaxShown = 40;
    std::string out = "\"";
    std::size_t shown = 0;
    for (char c : text) {
        // The count is of input characters, so a text of exactly 40 is shown whole and the 41st
        // brings the dots.
        if (shown++ == kMaxShown) {
            out += "...";
            break;
        }
        // Unsigned, because where char is signed the bytes from 0x80 up, as in UTF-8 names, would
        // compare below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace

DataTableRow::DataTableRow(std::string_view path, int line, std::vector<std::string_view> columns)
    : path_(path), line_(line), columns_(std::move(columns)) {}

void DataTableRow::ForEach(std::string_view path, std::string_view content,
                           const std::function<void(const DataTableRow&)>& onRow) {
    DataTableRow row(path, 0, {});
    std::size_t lineStart = 0;
    int lineNumber = 0;
    // Without a further line feed, lineStart becomes size + 1 and ends the loop. A text ending in
    // a line feed yields one more, empty line, which the skip below drops.
    while (lineStart <= content.size()) {
        std::size_t lineEnd = content.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = content.size();
        const std::string_view line = content.substr(lineStart, lineEnd - lineStart);
        ++lineNumber;
        lineStart = lineEnd + 1;
        // The number has already moved on, so skipped lines count too and errors name the line's
        // real place in the text.
        if (lineNumber == 1 || line.empty()) continue;

        row.line_ = lineNumber;
        row.columns_.clear();
        std::size_t columnStart = 0;
        // "1,,3" gives three columns with an empty middle one and "1," gives two: an empty column
        // passes Raw and fails only in the number readers.
        while (true) {
            const std::size_t comma = line.find(',', columnStart);
            if (comma == std::string_view::npos) {
                row.columns_.push_back(line.substr(columnStart));
                break;
            }
            row.columns_.push_back(line.substr(columnStart, comma - columnStart));
            columnStart = comma + 1;
        }
        onRow(row);
    }
}

std::string_view DataTableRow::Raw(int column, std::string_view field) const {
    if (!Has(column))
        Fail(column, field,
             "missing; the line has " + std::to_string(columns_.size()) +
                 (columns_.size() == 1 ? " column" : " columns"));
    return columns_[static_cast<std::size_t>(column)];
}

int DataTableRow::Int(int column, std::string_view field) const {
    if (auto value = InvariantNumber::ParseInt(Raw(column, field))) return *value;
    FailNumber(column, field, "a 32-bit integer");
}

double DataTableRow::Double(int column, std::string_view field) const {
    if (auto value = InvariantNumber::ParseDouble(Raw(column, field))) return *value;
    FailNumber(column, field, "a number");
}

float DataTableRow::Float(int column, std::string_view field) const {
    if (auto value = InvariantNumber::ParseFloat(Raw(column, field))) return *value;
    FailNumber(column, field, "a single-precision number");
}

int DataTableRow::IntIn(int column, std::string_view field, int low, int high) const {
    const int value = Int(column, field);
    if (value < low || value > high)
        Fail(column, field,
             std::to_string(value) + " is not from " + std::to_string(low) + " to " +
                 std::to_string(high));
    return value;
}

double DataTableRow::DoubleIn(int column, std::string_view field, double low, double high,
                              bool aboveLow) const {
    const double value = Double(column, field);
    // Written as the accepted case negated, so a value that compares false with everything would
    // be refused. With low 0, a 0 passes unless aboveLow is set.
    if (!((aboveLow ? value > low : value >= low) && value <= high))
        Fail(column, field,
             InvariantNumber::FormatGeneral(value) + (aboveLow ? " is not above " : " is not from ") +
                 InvariantNumber::FormatGeneral(low) + (aboveLow ? " and at most " : " to ") +
                 InvariantNumber::FormatGeneral(high));
    return value;
}

std::string DataTableRow::Text(int column, std::string_view field) const {
    return std::string(InvariantNumber::Trim(Raw(column, field)));
}

void DataTableRow::Fail(int column, std::string_view field, std::string_view problem) const {
    DataTableError::Raise(DataTableError(path_, line_, column, field, problem));
}

void DataTableRow::FailNumber(int column, std::string_view field, std::string_view kind) const {
    // The column is known to exist here: Raw would have thrown before the parse could fail.
    std::string problem = Quote(columns_[static_cast<std::size_t>(column)]);
    problem += " is not ";
    problem += kind;
    Fail(column, field, problem);
}

}  // namespace lanesmith
