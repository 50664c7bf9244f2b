#include "data/TableState.h"

#include <algorithm>

#include "base/Text.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"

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

namespace {

// The catalogue's rows of whole tables: not a view, with the format the
// engine records once a table is made.
const char* const WholeTablesColumns =
    "FROM RDB$RELATIONS R JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME";
const char* const WholeTablesAre =
    "AND R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 AND R.RDB$FORMAT IS NOT NULL "
    "AND EXISTS (SELECT 1 FROM RDB$FORMATS M WHERE M.RDB$RELATION_ID = R.RDB$RELATION_ID AND M.RDB$FORMAT = R.RDB$FORMAT)";

std::string Markers(int first, std::size_t count) {
    std::string markers;
    for (std::size_t i = 0; i < count; ++i) markers += (i ? ", :Par" : ":Par") + std::to_string(first + static_cast<int>(i));
    return markers;
}

}  // namespace

bool CatalogueShowsWhole(db::Query& query, const std::string& table, const std::vector<std::string>& columns) {
    return ReadCatalogue(query, {table}, {}).ShowsWhole(table, columns);
}

bool CatalogueSight::ShowsWhole(const std::string& table, const std::vector<std::string>& columns) const {
    const std::string name = base::AsciiUpper(table);
    for (const std::string& column : columns) {
        const std::string wanted = base::AsciiUpper(column);
        if (std::find(columns_.begin(), columns_.end(), std::make_pair(name, wanted)) == columns_.end()) return false;
    }
    return true;
}

bool CatalogueSight::HasIndex(const std::string& name) const {
    return std::find(indexes_.begin(), indexes_.end(), base::AsciiUpper(name)) != indexes_.end();
}

CatalogueSight ReadCatalogue(db::Query& query, const std::vector<std::string>& tables,
                             const std::vector<std::string>& indexes) {
    CatalogueSight sight;
    if (tables.empty() && indexes.empty()) return sight;
    std::string text = "SELECT TRIM(R.RDB$RELATION_NAME) AS TABLENAME, TRIM(F.RDB$FIELD_NAME) AS NAME " +
                       std::string(WholeTablesColumns) + " WHERE R.RDB$RELATION_NAME IN (" +
                       Markers(0, std::max<std::size_t>(tables.size(), 1)) + ") " + WholeTablesAre;
    if (!indexes.empty())
        text += " UNION ALL SELECT '', TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN (" +
                Markers(static_cast<int>(std::max<std::size_t>(tables.size(), 1)), indexes.size()) + ")";
    query.SetStatement({text});
    int param = 0;
    for (const std::string& table : tables) query.ParamAsString(param++, base::AsciiUpper(table));
    if (tables.empty()) query.ParamAsString(param++, "");
    for (const std::string& index : indexes) query.ParamAsString(param++, base::AsciiUpper(index));
    query.Open();
    for (; !query.Eof(); query.Next()) {
        const std::string table = query.FieldByName("TABLENAME").AsString();
        const std::string name = query.FieldByName("NAME").AsString();
        if (table.empty())
            sight.indexes_.push_back(name);
        else
            sight.columns_.emplace_back(table, name);
    }
    query.Close();
    return sight;
}
