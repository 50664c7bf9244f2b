// The run log's line: outside text (the run parameter, error texts) can
// neither end the line nor add a field, and each field is where a reader
// splitting at tabs expects it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunLog.h"

namespace {

TEST(RunLogEscape, ControlCharactersAndBrokenBytesBecomeEscapes) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"12|05/03/2022|INSERT", "12|05/03/2022|INSERT"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"C:\\Dados\\VENDAS.FDB", "C:\\Dados\\VENDAS.FDB"},  // paths as the box shows them
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31m\x7f", "\\x1B[31m\\x7F"},
        {"ação €", "ação €"},                        // UTF-8 stays as it is
        {"\xc2\x85next", "\\u0085next"},             // C1 next line
        {"a\xe2\x80\xa8" "b", "a\\u2028b"},          // line separator
        {"\xe3\xa7\xe3o", "\\xE3\\xA7\\xE3o"},       // Latin-1, not UTF-8
        {"\xc0\xaf", "\\xC0\\xAF"},                  // overlong "/"
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},         // surrogate
        {"cut\xe2\x82", "cut\\xE2\\x82"},            // sequence cut short
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeForLog(c.in), c.out) << c.in;
}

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

TEST(RunLogLine, GoodRunWithoutRowsAndSeveralBoxes) {
    RunRecord record;
    record.started = base::DateTime::FromDate(2026, 12, 31);
    record.milliseconds = 0;
    EXPECT_EQ(RunLogLine(record), "2026-12-31 00:00:00\t\tnone\tok\tno rows\t0 ms\n");
    record.errors = {"Erro de conexão com o banco de dados! x - y.", "z."};
    EXPECT_EQ(RunLogLine(record),
              "2026-12-31 00:00:00\t\tnone\tErro de conexão com o banco de dados! x - y. | z.\tno rows\t0 ms\n");
}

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
