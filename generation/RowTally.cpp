#include "generation/RowTally.h"

#include <algorithm>

#include "db/Dataset.h"

namespace generation {

namespace {

std::vector<TableRows>& Tally() {
    static std::vector<TableRows> tally;
    return tally;
}

TableRows& RowsOf(const std::string& table) {
    std::vector<TableRows>& tally = Tally();
    auto found = std::find_if(tally.begin(), tally.end(), [&](const TableRows& rows) { return rows.table == table; });
    if (found != tally.end()) return *found;
    tally.push_back(TableRows{table});
    return tally.back();
}

}  // namespace

const std::vector<TableRows>& RowsWritten() { return Tally(); }

void ClearRowsWritten() { Tally().clear(); }

void PostRow(db::Dataset& dataset, const std::string& table) {
    // An edit that changes nothing writes nothing, and is not counted.
    const db::DatasetState state = dataset.Modified() ? dataset.State() : db::DatasetState::Browse;
    dataset.Post();
    if (state == db::DatasetState::Insert) ++RowsOf(table).added;
    if (state == db::DatasetState::Edit) ++RowsOf(table).changed;
}

void CountDeleted(const std::string& table, unsigned long long rows) {
    if (rows > 0) RowsOf(table).deleted += static_cast<long long>(rows);
}

}  // namespace generation
