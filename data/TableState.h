#pragma once
// What the upkeep finds under a table name of the working database. A run
// that died while a table was being made can leave its name in the
// catalogue without a table the engine can use; such a table is made again,
// unless rows can be read from it.
#include <string>
#include <vector>

namespace db {
class Query;
}

enum class TableState {
    Missing,           // no relation of that name
    Usable,            // a table that reads with all the columns given
    Unusable,          // a table without format, that does not prepare or lacks a column, and yields no row
    UnusableWithRows,  // unusable, yet rows can be read from it: never dropped
    NotATable,         // a view or another kind of relation: not ours to touch
};

// Reads through query; an unquoted name in any case. Only the engine's
// word that it cannot use the table or a column makes a table unusable; any
// other database error of the trial reads is raised, and the table is left
// as it is.
TableState InspectTable(db::Query& query, const std::string& table, const std::vector<std::string>& columns);

// Whether the catalogue alone shows a whole table: not a view, with the
// format the engine records once a table is made, and every column given.
// It never touches the table itself, so any attachment may ask; a table it
// does not show whole is for InspectTable to judge.
bool CatalogueShowsWhole(db::Query& query, const std::string& table, const std::vector<std::string>& columns);

// What the catalogue shows of several tables and indexes at once: through a
// server every look is a round trip. Names unquoted, in any case.
class CatalogueSight {
public:
    // As CatalogueShowsWhole, for a table that was among those read.
    bool ShowsWhole(const std::string& table, const std::vector<std::string>& columns) const;
    bool HasIndex(const std::string& name) const;

private:
    friend CatalogueSight ReadCatalogue(db::Query&, const std::vector<std::string>&, const std::vector<std::string>&);
    std::vector<std::pair<std::string, std::string>> columns_;  // table and column, upper case, of tables shown whole
    std::vector<std::string> indexes_;                           // upper case
};

CatalogueSight ReadCatalogue(db::Query& query, const std::vector<std::string>& tables,
                             const std::vector<std::string>& indexes);
