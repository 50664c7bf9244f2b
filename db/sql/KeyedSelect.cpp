#include "db/sql/KeyedSelect.h"

#include <functional>

#include "base/Text.h"

namespace db {

namespace {

std::string TypeOf(const KeyedSelect& select, const std::string& column)
{
    return "TYPE OF COLUMN " + select.table + "." + column;
}

void Returns(Block& block, const KeyedSelect& select)
{
    block.Output(KeyPlaceColumn, "INTEGER");
    for (const std::string& column : select.columns) block.Output(column, TypeOf(select, column));
}

// The SELECT for one key whose values are the variables named, its rows
// returned one by one.
std::string ForSelect(const KeyedSelect& select, const std::vector<std::string>& keyVariables)
{
    std::string where;
    for (std::size_t k = 0; k < select.keys.size(); ++k) {
        const std::string comparison = k < select.comparisons.size() ? select.comparisons[k] : "=";
        where += (k ? " AND " : "") + select.keys[k] + " " + comparison + " :" + keyVariables[k];
    }
    if (!select.alsoWhere.empty()) where += " AND (" + select.alsoWhere + ")";
    std::string into;
    for (const std::string& column : select.columns) into += (into.empty() ? ":" : ", :") + column;
    return "FOR SELECT " + base::Joined(select.columns, ", ") + " FROM " + select.table + " WHERE " + where +
           (select.orderBy.empty() ? "" : " ORDER BY " + select.orderBy) + " INTO " + into + " DO " +
           (select.firstRowOnly ? "BEGIN SUSPEND; LEAVE; END" : "SUSPEND;");
}

// The block's lists of entries, its first inputs: PREFIX0, PREFIX1, ...
void ListInputs(Block& block, const std::string& prefix)
{
    for (std::size_t l = 0; l < ListedKeysLists; ++l)
        block.Input(prefix + std::to_string(l), "VARCHAR(" + std::to_string(ListedKeysRoom) + ")");
}

// Each list in turn, entry by entry: step runs with FROMCHAR at the entry's
// first character and TOCHAR at the comma that ends it.
void EachEntry(Block& block, const std::string& prefix, const std::function<std::string(const std::string&)>& step)
{
    for (std::size_t l = 0; l < ListedKeysLists; ++l) {
        const std::string list = prefix + std::to_string(l);
        block.Body("FROMCHAR = 1;\nWHILE (FROMCHAR <= COALESCE(CHAR_LENGTH(" + list + "), 0)) DO\nBEGIN\n" +
                   "TOCHAR = POSITION(',', " + list + ", FROMCHAR);\n" + step(list) + "FROMCHAR = TOCHAR + 1;\nEND\n");
    }
}

}  // namespace

Block ListedKeysBlock(const KeyedSelect& select)
{
    Block block;
    ListInputs(block, "KEYLIST");
    std::vector<std::string> variables{"KEY0"};
    for (std::size_t k = 1; k < select.keys.size(); ++k) {
        variables.push_back("KEY" + std::to_string(k));
        block.Input(variables.back(), TypeOf(select, select.keys[k]));
    }
    Returns(block, select);
    block.Variable("FROMCHAR", "INTEGER").Variable("TOCHAR", "INTEGER").Variable("KEY0", TypeOf(select, select.keys[0]));
    // The lists one after the other, each number in turn.
    block.Body(std::string(KeyPlaceColumn) + " = 0;\n");
    EachEntry(block, "KEYLIST", [&](const std::string& list) {
        return "KEY0 = SUBSTRING(" + list + " FROM FROMCHAR FOR TOCHAR - FROMCHAR);\n" + ForSelect(select, variables) +
               "\n" + KeyPlaceColumn + " = " + KeyPlaceColumn + " + 1;\n";
    });
    return block;
}

Block SlottedKeysBlock(const KeyedSelect& select, std::size_t slots)
{
    Block block;
    block.Input("N", "INTEGER");
    std::string body;
    for (std::size_t s = 0; s < slots; ++s) {
        std::vector<std::string> variables;
        for (std::size_t k = 0; k < select.keys.size(); ++k) {
            variables.push_back("K" + std::to_string(s) + "_" + std::to_string(k));
            block.Input(variables.back(), TypeOf(select, select.keys[k]));
        }
        body += "IF (N > " + std::to_string(s) + ") THEN BEGIN " + KeyPlaceColumn + " = " + std::to_string(s) + "; " +
                ForSelect(select, variables) + " END\n";
    }
    Returns(block, select);
    return block.Body(body);
}

Block RangedKeysBlock(const RangedSelect& select)
{
    Block block;
    ListInputs(block, "RANGELIST");
    for (const auto& [name, type] : select.parameters) block.Input(name, type);
    std::string into;
    for (const auto& [name, type] : select.columns) {
        block.Output(name, type);
        if (select.into.empty()) into += (into.empty() ? ":" : ", :") + name;
    }
    for (const std::string& name : select.into) into += (into.empty() ? ":" : ", :") + name;
    block.Variable("FROMCHAR", "INTEGER").Variable("TOCHAR", "INTEGER").Variable("SEP", "INTEGER");
    block.Variable("LO", "BIGINT").Variable("HI", "BIGINT");
    for (const auto& [name, type] : select.variables) block.Variable(name, type);
    const std::string each = select.each.empty() ? "SUSPEND;" : "BEGIN\n" + select.each + "\nEND";
    block.Body(select.prologue + "\n");
    EachEntry(block, "RANGELIST", [&](const std::string& list) {
        return "SEP = POSITION(':', " + list + ", FROMCHAR);\nIF (SEP = 0 OR SEP > TOCHAR) THEN SEP = TOCHAR;\n" +
               "LO = SUBSTRING(" + list + " FROM FROMCHAR FOR SEP - FROMCHAR);\n" +
               "IF (SEP = TOCHAR) THEN HI = LO; ELSE HI = SUBSTRING(" + list + " FROM SEP + 1 FOR TOCHAR - SEP - 1);\n" +
               "FOR " + select.select + " INTO " + into + " DO " + each + "\n";
    });
    return block.Body(select.epilogue + "\n");
}

std::string RangeEntry(long long low, long long high)
{
    return low == high ? std::to_string(low) + "," : std::to_string(low) + ":" + std::to_string(high) + ",";
}

}  // namespace db
