#include "data/TableState.h"

#include "base/Text.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"

namespace {

// Whether the statement opens; a database error means it does not.
bool Opens(db::Query& query, const std::string& text) {
    query.SetStatement({text});
    try {
        query.Open();
        return true;
    } catch (const db::DatabaseError&) {
        return false;
    }
}

std::string Joined(const std::vector<std::string>& columns) {
    std::string out;
    for (const std::string& column : columns) out += (out.empty() ? "" : ", ") + column;
    return out;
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

    if (hasFormat && Opens(query, "SELECT FIRST 1 " + Joined(columns) + " FROM " + table)) return TableState::Usable;
    const bool holdsRows = Opens(query, "SELECT FIRST 1 1 AS X FROM " + table) && query.RecordCount() > 0;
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
    for (const std::string& column : columns) {
        bool found = false;
        for (const std::string& name : held) found = found || base::SameText(name, column);
        if (!found) return false;
    }
    return true;
}
