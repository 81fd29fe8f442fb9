#pragma once
// A table of rows of type T in file order. A subclass names its resource path and reads
// one row from a DataTableRow; the common parsing rules live in DataTableRow.
//
// Rows handed out by reference or pointer stay valid until the next InitWithContent or
// SetDatas, which replace every row.
#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/BaseDataDictionary.h"
#include "data/DataTableError.h"
#include "data/DataTableRow.h"
#include "platform/engine/Resources.h"

namespace lanesmith {

template <class T>
class BaseDataDictionaryGeneric : public BaseDataDictionary {
public:
    // The text asset the table loads from, such as "Datas/weapons".
    virtual std::string_view ResourcePath() const = 0;

    void Init() override {
        std::string why;
        const std::optional<std::string> text = engine::Resources::LoadText(ResourcePath(), &why);
        if (!text)
            DataTableError::Raise(
                DataTableError(ResourcePath(), why.empty() ? "text asset is missing" : why));
        InitWithContent(*text);
        // The game cannot play from a shipped table without rows; a download may hold none
        // (InitWithContent), and its caller decides.
        RequireRows();
    }

    void InitWithContent(std::string_view content) override {
        datas.clear();
        DataTableRow::ForEach(ResourcePath(), content,
                              [this](const DataTableRow& row) { datas.push_back(ReadRow(row)); });
    }

    std::size_t RowCount() const override { return datas.size(); }
    void SwapRows(BaseDataDictionary& other) override {
        auto* same = dynamic_cast<BaseDataDictionaryGeneric<T>*>(&other);
        assert(same && "SwapRows needs a table with the same row type");
        if (same) datas.swap(same->datas);
    }

    const std::vector<T>& Datas() const { return datas; }
    void SetDatas(std::vector<T> rows) { datas = std::move(rows); }

    // The first row, in file order, whose Id is `id`; null when none.
    const T* Get(int id) const {
        for (const T& row : datas)
            if (row.Id == id) return &row;
        return nullptr;
    }

protected:
    // Reads the row's columns; raises through `row` when a column is missing or malformed.
    virtual T ReadRow(const DataTableRow& row) const = 0;

    // The lookups that fall back to an end row need a row to fall back to. An empty table
    // (a header-only download, say) is bad data: it raises instead of reading past the end.
    const T& FirstRow() const {
        RequireRows();
        return datas.front();
    }
    const T& LastRow() const {
        RequireRows();
        return datas.back();
    }

    std::vector<T> datas;

private:
    void RequireRows() const {
        if (datas.empty())
            DataTableError::Raise(DataTableError(ResourcePath(), "table has no rows"));
    }
};

}  // namespace lanesmith
