/*
 * Builds EXECUTE BLOCK texts that look up many keys in one statement and return each row with the
 * place of its key in the request. ListedKeysText takes the first key column's values as
 * comma-separated text and shares one value of each other key column among them. SlottedKeysText
 * gives each key parameters of its own. Both wrap the loop made by ForSelect.
 */
#include "db/KeyedSelect.h"

#include "base/Text.h"

namespace db {

namespace {

std::string TypeOf(const KeyedSelect& select, const std::string& column)
{
    return "TYPE OF COLUMN " + select.table + "." + column;
}

std::string Returns(const KeyedSelect& select)
{
    // Outputs bear the names of the selected columns, so the INTO list can reuse those names with
    // a colon.
    std::string returns = std::string("RETURNS (") + KeyPlaceColumn + " INTEGER";
    for (const std::string& column : select.columns) returns += ", " + column + " " + TypeOf(select, column);
    return returns + ")";
}

// The SELECT for one key whose values are the variables named, its rows
// returned one by one.
std::string ForSelect(const KeyedSelect& select, const std::vector<std::string>& keyVariables)
{
    std::string where;
    for (std::size_t k = 0; k < select.keys.size(); ++k)
        where += (k ? " AND " : "") + select.keys[k] + " = :" + keyVariables[k];
    std::string into;
    for (const std::string& column : select.columns) into += (into.empty() ? ":" : ", :") + column;
    // LEAVE ends only this innermost FOR SELECT, so an enclosing WHILE still goes on to the next
    // key.
    return "FOR SELECT " + base::Joined(select.columns, ", ") + " FROM " + select.table + " WHERE " + where +
           (select.orderBy.empty() ? "" : " ORDER BY " + select.orderBy) + " INTO " + into + " DO " +
           (select.firstRowOnly ? "BEGIN SUSPEND; LEAVE; END" : "SUSPEND;");
}

}  // namespace

std::string ListedKeysText(const KeyedSelect& select)
{
    std::string head = "EXECUTE BLOCK (";
    for (std::size_t l = 0; l < ListedKeysLists; ++l)
        head += (l ? ", " : "") + std::string("KEYLIST") + std::to_string(l) + " VARCHAR(" +
                std::to_string(ListedKeysRoom) + ") = ?";
    // KEY0 is a local variable filled from the lists; only the later key columns become
    // parameters, bound after all the lists.
    std::vector<std::string> variables{"KEY0"};
    for (std::size_t k = 1; k < select.keys.size(); ++k) {
        variables.push_back("KEY" + std::to_string(k));
        head += ", " + variables.back() + " " + TypeOf(select, select.keys[k]) + " = ?";
    }
    // The lists one after the other, each number in turn.
    std::string body;
    for (std::size_t l = 0; l < ListedKeysLists; ++l) {
        const std::string list = "KEYLIST" + std::to_string(l);
        // Each number needs a comma after it, the last one too. For "12,7," the first pass has
        // FROMCHAR 1 and TOCHAR 3, giving 12; the second has 4 and 5, giving 7; then 6 exceeds the
        // length and the loop ends. A null or empty list is skipped. The place rises even for a
        // key without rows and runs on from one list to the next.
        body += "FROMCHAR = 1;\nWHILE (FROMCHAR <= COALESCE(CHAR_LENGTH(" + list + "), 0)) DO\nBEGIN\n" +
                "TOCHAR = POSITION(',', " + list + ", FROMCHAR);\n" + "KEY0 = SUBSTRING(" + list +
                " FROM FROMCHAR FOR TOCHAR - FROMCHAR);\n" + ForSelect(select, variables) + "\n" + KeyPlaceColumn +
                " = " + KeyPlaceColumn + " + 1;\nFROMCHAR = TOCHAR + 1;\nEND\n";
    }
    return head + ")\n" + Returns(select) + "\nAS\nDECLARE FROMCHAR INTEGER;\nDECLARE TOCHAR INTEGER;\nDECLARE KEY0 " +
           TypeOf(select, select.keys[0]) + ";\nBEGIN\n" + KeyPlaceColumn + " = 0;\n" + body + "END";
}

std::string SlottedKeysText(const KeyedSelect& select, std::size_t slots)
{
    // Parameters bind as N first, then slot by slot, each slot's key columns in order.
    std::string head = "EXECUTE BLOCK (N INTEGER = ?";
    std::string body;
    for (std::size_t s = 0; s < slots; ++s) {
        std::vector<std::string> variables;
        for (std::size_t k = 0; k < select.keys.size(); ++k) {
            variables.push_back("K" + std::to_string(s) + "_" + std::to_string(k));
            head += ", " + variables.back() + " " + TypeOf(select, select.keys[k]) + " = ?";
        }
        // N is how many slots are in use: with N = 2 only slots 0 and 1 run, so one text serves
        // any smaller number of keys.
        body += "IF (N > " + std::to_string(s) + ") THEN BEGIN " + KeyPlaceColumn + " = " + std::to_string(s) + "; " +
                ForSelect(select, variables) + " END\n";
    }
    return head + ")\n" + Returns(select) + "\nAS BEGIN\n" + body + "END";
}

}  // namespace db
