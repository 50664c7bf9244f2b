#include "data/TableState.h"

#include "base/Text.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"

namespace {

enum class Trial { Opens, ObjectUnusable };

// Whether the statement opens. Only the engine saying it cannot use the
// table or a column of it counts as "does not open": any other failure
// (a damaged page, an I/O error, missing rights, a lost connection) tells
// nothing about the table's shape, and is raised, so that nothing is dropped
// on its account.
Trial Try(db::Query& query, const std::string& text) {
    query.SetStatement({text});
    try {
        query.Open();
        return Trial::Opens;
    } catch (const db::DatabaseError& error) {
        if (error.Category() != db::ErrorCategory::ObjectUnusable) throw;
        return Trial::ObjectUnusable;
    }
}

}  // namespace

TableState InspectTable(db::Query& query, const std::string& table, const std::vector<std::string>& columns) {
    query.SetStatement({"SELECT RDB$FORMAT AS FMT, COALESCE(RDB$RELATION_TYPE, 0) AS KIND,"
                        " IIF(RDB$VIEW_BLR IS NULL, 0, 1) AS ISVIEW"
                        " FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :Par0"});
    query.ParamAsString(0, base::AsciiUpper(table));
    query.Open();
    if (query.RecordCount() == 0) return TableState::Missing;
    if (query.FieldByName("ISVIEW").AsInteger() != 0 || query.FieldByName("KIND").AsInteger() != 0)
        return TableState::NotATable;
    const bool hasFormat = !query.FieldByName("FMT").IsNull();

    if (hasFormat && Try(query, "SELECT FIRST 1 " + base::Joined(columns, ", ") + " FROM " + table) == Trial::Opens)
        return TableState::Usable;
    // A table the engine cannot read at all holds no row anyone could lose.
    const bool holdsRows =
        Try(query, "SELECT FIRST 1 1 AS X FROM " + table) == Trial::Opens && query.RecordCount() > 0;
    query.Close();
    return holdsRows ? TableState::UnusableWithRows : TableState::Unusable;
}

bool CatalogueShowsWhole(db::Query& query, const std::string& table, const std::vector<std::string>& columns) {
    query.SetStatement({"SELECT TRIM(F.RDB$FIELD_NAME) AS NAME",
                        "FROM RDB$RELATIONS R JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME",
                        "WHERE R.RDB$RELATION_NAME = :Par0 AND R.RDB$VIEW_BLR IS NULL",
                        "AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 AND R.RDB$FORMAT IS NOT NULL",
                        "AND EXISTS (SELECT 1 FROM RDB$FORMATS M",
                        "            WHERE M.RDB$RELATION_ID = R.RDB$RELATION_ID AND M.RDB$FORMAT = R.RDB$FORMAT)"});
    query.ParamAsString(0, base::AsciiUpper(table));
    query.Open();
    std::vector<std::string> held;
    for (; !query.Eof(); query.Next()) held.push_back(query.FieldByName("NAME").AsString());
    query.Close();
    for (const std::string& column : columns)
        if (!base::HoldsText(held, column)) return false;
    return true;
}
