// Through a server every statement is a round trip. A list run asks the
// source and writes the working tables in a number of statements that
// does not follow the day: a day of 7,000 sales takes the statements of a
// day of 10, and the write blocks its rows fill. A statement per sale, item
// or invoice coming back shows here as thousands more; so does a read of
// many keys whose keys no longer fit its one statement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "TestBed.h"
#include "app/ListRun.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "generation/RowTally.h"

namespace {

// The sample source with `sales` more sales of seller 12 on 05/03/2022,
// by 40 customers, each with three items, one of them shown (the sample's
// settings hide P45, the test's P13-OCULTO),
// and each customer with a delivery address, contact texts, two unpaid
// invoices and a loan.
std::string DaySql(int sales) {
    return "SET TERM ^ ;\n"
           "EXECUTE BLOCK AS DECLARE n INTEGER = 0; DECLARE c INTEGER; BEGIN\n"
           "  INSERT INTO CadProdutosSomaEnt VALUES ('GAS', 'P13-OCULTO', 'Oculto', 'N');\n"
           "  WHILE (n < 40) DO BEGIN\n"
           "    c = 100 + n;\n"
           "    INSERT INTO CadClientes VALUES (:c, 'Cliente ' || :c, NULL, '000.000.000-00');\n"
           "    INSERT INTO CadClientesEnt VALUES (:c, 'SP', '01310100', 'Rua ' || :c, '1', NULL, 'Centro',"
           " 'Sao Paulo', '11', '30000000', NULL, NULL);\n"
           "    INSERT INTO CadClientesDetBrantova VALUES (:c, 'Contato ' || :c, NULL, 'Boleto');\n"
           "    INSERT INTO CtrlFaturamento VALUES (20000 + :n, :c, '2022-02-01 00:00:00', 50, NULL, 0, 'N');\n"
           "    INSERT INTO CtrlFaturamento VALUES (21000 + :n, :c, '2022-02-02 00:00:00', 70, NULL, 10, NULL);\n"
           "    INSERT INTO CadClientesComodBrantova VALUES (:c, 1, 1, 'Bebedouro', 'Libell', '110V');\n"
           "    n = n + 1;\n"
           "  END\n"
           "  n = 0;\n"
           "  WHILE (n < " + std::to_string(sales) + ") DO BEGIN\n"
           "    c = 100 + MOD(n, 40);\n"
           "    INSERT INTO vendas VALUES (5000 + :n, :c, 'Cliente ' || :c, '2022-03-01', '2022-03-05', 'A');\n"
           "    INSERT INTO vendasvendedor VALUES (5000 + :n, 'JOSE', NULL);\n"
           "    INSERT INTO vendasitens VALUES (5000 + :n, 1, '2022-03-01', 'BEB', 'AGUA-' || MOD(:n, 4),"
           " 'Agua mineral 20 L', 2, 12.5, 25);\n"
           "    INSERT INTO vendasitens VALUES (5000 + :n, 2, '2022-03-01', 'GAS', 'P45', 'Gas P45', 1, 420, 420);\n"
           "    INSERT INTO vendasitens VALUES (5000 + :n, 3, '2022-03-01', 'GAS', 'P13-OCULTO', 'Gas', 1, 90, 90);\n"
           "    INSERT INTO vendasitens VALUES (20000 + :n, 1, '2022-02-01', 'BEB', 'AGUA-0', 'Agua', 3, 1, 3);\n"
           "    n = n + 1;\n"
           "  END\n"
           "END^\nSET TERM ; ^\nCOMMIT;\n";
}

struct Cost {
    unsigned long long executions = 0;
    unsigned long long writeBlocks = 0;
    long long rows = 0;  // written, of every table
    std::string tables;  // as the run log has them
};

// One list run in process, through the local server, on a fresh site.
Cost ListOfADay(int sales) {
    const std::string folder = testbed::ScratchDir();
    const std::string command =
        "'" + testbed::SourceRoot() + "/scripts/create-sample-source' '" + folder + "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
    testbed::RunIsql(folder + "/VENDAS.FDB", DaySql(sales));
    testbed::CreateWorkingDatabase(folder);
    const std::string config = folder + "/ConnectionDefs_Darvex.ini";
    testbed::WriteConfig(config, {.database = folder + "/VENDAS.FDB", .hostName = "localhost"});
    setenv("QUIVORA_CONFIG", config.c_str(), 1);
    SetRunParameter("12|05/03/2022|INSERT");
    generation::ClearRowsWritten();
    Cost cost;
    {
        TMD md;
        MD = &md;
        md.DataModuleCreate();
        ListRun();
        for (const db::Connection* connection : {&md.ZConnection1, &md.ZConnection2}) {
            cost.executions += connection->Counters().executions;
            cost.writeBlocks += connection->Counters().writeBlocks;
        }
        MD = nullptr;
    }
    for (const generation::TableRows& rows : generation::RowsWritten()) {
        cost.rows += rows.added + rows.changed;
        cost.tables += rows.table + " added " + std::to_string(rows.added) + " changed " + std::to_string(rows.changed) + "; ";
    }
    unsetenv("QUIVORA_CONFIG");
    SetRunParameter("");
    return cost;
}

TEST(StatementCount, ADayOf7000SalesTakesTheStatementsOfADayOf10AndItsWriteBlocks) {
    ASSERT_TRUE(testbed::ServerAnswers());
    const Cost small = ListOfADay(10);
    // Its sale numbers fill more than one of the texts a read of many keys
    // takes them in.
    const Cost large = ListOfADay(7000);
    // 7,000 sales write 7,000 sales rows, their contacts and 7,000 shown items.
    ASSERT_GT(large.rows, 21000) << "the day was not listed: " << large.tables;
    EXPECT_EQ(large.executions - large.writeBlocks, small.executions - small.writeBlocks)
        << "statements: " << small.executions << " for 10 sales, " << large.executions << " for 300";
    // A block carries some hundred rows, not a handful.
    EXPECT_LE(large.writeBlocks, static_cast<unsigned long long>(large.rows / 100 + 8)) << large.writeBlocks;
}

}  // namespace
