/*
 * Passes table names along with each write and reads or clears the run's tally, keeping no counts
 * here.
 */
#include "generation/RowTally.h"

#include "data/ModuloDados.h"
#include "db/dataset/Query.h"

namespace generation {

const std::vector<TableRows>& RowsWritten() { return RunWrites().Written(); }

void ClearRowsWritten() { RunWrites().Clear(); }

void PostRow(db::Dataset& dataset, const std::string& table) { dataset.Post(table); }

unsigned long long ExecDelete(db::Query& query, const std::string& table) {
    // The kind is fixed here, whatever statement the query holds.
    return query.ExecSql(table, db::WriteKind::Deleted);
}

}  // namespace generation
