/*
 * Composes the message of a table error, either for a whole table or for one column, and raises
 * errors through one function that logs before it throws.
 */
#include "data/DataTableError.h"

#include "platform/engine/Log.h"

namespace lanesmith {

namespace {

std::string AtTable(std::string_view path, std::string_view problem) {
    std::string text(path);
    text += ": ";
    text += problem;
    return text;
}

std::string AtColumn(std::string_view path, int line, int column, std::string_view field,
                     std::string_view problem) {
    std::string text(path);
    text += ':';
    text += std::to_string(line);
    text += ": column ";
    text += std::to_string(column);
    // An empty field name leaves out the parentheses, giving "column 5: " and then the problem.
    if (!field.empty()) {
        text += " (";
        text += field;
        text += ')';
    }
    text += ": ";
    text += problem;
    return text;
}

}  // namespace

DataTableError::DataTableError(std::string_view path, std::string_view problem)
    : std::runtime_error(AtTable(path, problem)), path_(path) {}

// The path is copied into the error, which may outlive the row and the text it was read from.
DataTableError::DataTableError(std::string_view path, int line, int column, std::string_view field,
                               std::string_view problem)
    : std::runtime_error(AtColumn(path, line, column, field, problem)),
      path_(path),
      line_(line),
      column_(column) {}

void DataTableError::Raise(const DataTableError& error) {
    engine::Log::Error(error.what());
    // This throws a copy, so the caller may pass a temporary.
    throw error;
}

}  // namespace lanesmith
