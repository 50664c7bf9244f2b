// The run log's line: outside text (the run parameter, error texts) can
// neither end the line nor add a field, and each field is where a reader
// splitting at tabs expects it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunLog.h"

namespace {

// The parameter brings a line feed and a tab, the error text a line feed. Each comes out as a
// backslash and a letter, so the record keeps five real tabs and one real line feed, at its end.
// The 456 milliseconds of the start time are dropped.
TEST(RunLogLine, OneLineOfSixTabSeparatedFields) {
    RunRecord record;
    record.started = base::DateTime::FromDateAndTime({2022, 3, 5}, {7, 8, 9, 456});
    record.runParameter = "12|05/03/2022|INSERT\nforged\tline";
    record.action = "list";
    record.errors = {"SQL Error: table unknown\nVENDAS. Error Code: -204."};
    record.rows = {{"StatusLista", 1, 0}, {"ListaLancamentos", 5, 3}};
    record.milliseconds = 1234;
    EXPECT_EQ(RunLogLine(record),
              "2022-03-05 07:08:09\t12|05/03/2022|INSERT\\nforged\\tline\tlist\t"
              "SQL Error: table unknown\\nVENDAS. Error Code: -204.\t"
              "StatusLista added 1 changed 0; ListaLancamentos added 5 changed 3\t1234 ms\n");
}

// A field without content keeps its place: the empty parameter leaves two tabs side by side, and
// action, outcome and rows fall back to fixed words.
TEST(RunLogLine, GoodRunWithoutRowsAndSeveralBoxes) {
    RunRecord record;
    record.started = base::DateTime::FromDate(2026, 12, 31);
    record.milliseconds = 0;
    EXPECT_EQ(RunLogLine(record), "2026-12-31 00:00:00\t\tnone\tok\tno rows\t0 ms\n");
    // Several errors share the one outcome field, joined by a spaced bar, and replace ok.
    record.errors = {"Erro de conexão com o banco de dados! x - y.", "z."};
    EXPECT_EQ(RunLogLine(record),
              "2026-12-31 00:00:00\t\tnone\tErro de conexão com o banco de dados! x - y. | z.\tno rows\t0 ms\n");
}

// Added and changed are written as a pair when either is above zero, deleted only when it is above
// zero: 1, 0, 1 gives all three, while 0, 0, 5 gives deleted alone.
TEST(RunLogLine, RowsFieldSaysWhatWasDeleted) {
    struct Case {
        const char* what;
        std::vector<generation::TableRows> rows;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"purge", {{"ListaItens", 0, 0, 5}, {"PendenciasCli", 0, 0, 1}, {"ListaLancamentos", 0, 0, 5}},
         "ListaItens deleted 5; PendenciasCli deleted 1; ListaLancamentos deleted 5"},
        {"list without sales", {{"StatusLista", 1, 0, 1}}, "StatusLista added 1 changed 0 deleted 1"},
        {"list", {{"StatusLista", 1, 1, 0}}, "StatusLista added 1 changed 1"},
        {"nothing written", {}, "no rows"},
    };
    for (const Case& c : cases) {
        RunRecord record;
        record.started = base::DateTime::FromDate(2022, 3, 5);
        record.rows = c.rows;
        EXPECT_EQ(RunLogLine(record), "2022-03-05 00:00:00\t\tnone\tok\t" + c.field + "\t0 ms\n") << c.what;
    }
}

}  // namespace
