// The generation in process, against real sample databases: how it leaves
// the data module's datasets after a normal end and after failures, which
// the end-to-end runs cannot see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestBed.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "base/Error.h"
#include "generation/GerarLista.h"
#include "generation/RowTally.h"

namespace {

class GerarListaTest : public ::testing::Test {
protected:
    // Source changes must be made before the data module attaches: the
    // embedded engine of this process then holds the files.
    void Prepare(const std::string& sourceChange, const std::string& runParameter = "12|05/03/2022|INSERT") {
        const std::string command =
            "'" + testbed::SourceRoot() + "/scripts/create-sample-source' '" + folder_ + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        testbed::CreateWorkingDatabase(folder_);
        if (!sourceChange.empty()) testbed::RunIsql(folder_ + "/VENDAS.FDB", sourceChange);

        const std::string config = folder_ + "/ConnectionDefs_Darvex.ini";
        testbed::WriteConfig(config, {.database = folder_ + "/VENDAS.FDB", .hostName = ""});
        setenv("QUIVORA_CONFIG", config.c_str(), 1);
        SetRunParameter(runParameter);
        md_ = std::make_unique<TMD>();
        MD = md_.get();
        md_->DataModuleCreate();
    }

    void TearDown() override {
        MD = nullptr;
        md_.reset();
        unsetenv("QUIVORA_CONFIG");
        SetRunParameter("");
    }

    void ExpectEverythingClosed() {
        for (db::Dataset* dataset : std::initializer_list<db::Dataset*>{
                 &md_->QyCadClientes, &md_->QyCadClientesEnt, &md_->Query1_TMP, &md_->Query2_TMP, &md_->Query3_TMP,
                 &md_->Table2_TMP, &md_->Table3_TMP, &md_->Query1, &md_->Query2, &md_->Query3, &md_->Query4})
            EXPECT_FALSE(dataset->Active());
        EXPECT_EQ(md_->Query1.SqlText(), "");
        EXPECT_EQ(md_->Query2.SqlText(), "");
        EXPECT_EQ(md_->Query3.SqlText(), "");
    }

    // The values of column V of a statement's rows, each followed by ";".
    std::string Column(db::Connection& connection, const std::string& select) {
        db::Query q(connection);
        q.SetStatement({select});
        std::string values;
        for (q.Open(); !q.Eof(); q.Next()) values += q.FieldByName("V").AsString() + ";";
        return values;
    }

    void Exec(db::Connection& connection, const std::string& statement) {
        db::Query q(connection);
        q.SetStatement({statement});
        q.ExecSql();
    }

    std::string folder_ = testbed::ScratchDir();
    std::unique_ptr<TMD> md_;
};

TEST_F(GerarListaTest, NormalEndClosesEveryDataset) {
    Prepare("");
    GerarLista();
    ExpectEverythingClosed();
}

TEST_F(GerarListaTest, LastPhaseFailureClosesEverythingThenPassesTheErrorOn) {
    Prepare("DROP TABLE CadClientesComodBrantova;");
    EXPECT_THROW(GerarLista(), base::Error);
    ExpectEverythingClosed();
}

TEST_F(GerarListaTest, EarlyFailureLeavesTheDatasetsAsTheyStand) {
    Prepare("DROP TABLE vendasvendedor;");
    EXPECT_THROW(GerarLista(), base::Error);
    // Stopped inside the sales walk: the lists and the source queries it
    // had opened are still open.
    EXPECT_TRUE(md_->Query2_TMP.Active());
    EXPECT_TRUE(md_->Query3_TMP.Active());
    EXPECT_TRUE(md_->Query1.Active());
    EXPECT_TRUE(md_->Query4.Active());
}

TEST_F(GerarListaTest, SellerCodeThatCouldChangeAStatementNeverReachesOne) {
    Prepare("", "12 or 1=1|05/03/2022|INSERT");
    EXPECT_THROW(GerarLista(), base::Error);
    EXPECT_FALSE(md_->Query2_TMP.Active());
    EXPECT_EQ(md_->Query2_TMP.SqlText(), "");
}

// The walk over items and invoices answers a product's visibility and a
// customer's invoices from memory once read: a product code shared by two
// groups keeps each group's answer, and a customer with two sales of the
// date gets each unpaid invoice once.
TEST_F(GerarListaTest, RepeatedLookUpsGiveTheAnswerOfTheirOwnKeys) {
    Prepare("INSERT INTO CadProdutosSomaEnt VALUES ('GAS', 'AGUA-20L', 'Outro grupo', 'N');\n"
            "INSERT INTO vendasitens VALUES (1004, 1, '2022-03-03', 'GAS', 'AGUA-20L', 'oculto', 1, 1, 1);\n"
            "INSERT INTO vendasitens VALUES (1004, 2, '2022-03-03', 'BEB', 'AGUA-20L', 'visivel', 1, 1, 1);\n"
            "INSERT INTO vendasitens VALUES (1004, 3, '2022-03-03', 'BEB', 'VASILHAME', 'oculto', 1, 1, 1);\n");
    GerarLista();
    const auto column = [this](const std::string& select) {
        db::Query q(md_->ZConnection2);
        q.SetStatement({select});
        std::string values;
        for (q.Open(); !q.Eof(); q.Next()) values += q.FieldByName("V").AsString() + ";";
        return values;
    };
    EXPECT_EQ(column("SELECT NumeroVenda || '/' || NumeroLanc AS V FROM ListaItens12"
                     " WHERE NumeroVenda IN (1001, 1004) ORDER BY NumeroVenda, NumeroLanc"),
              "1001/1;1001/3;1004/2;");
    EXPECT_EQ(column("SELECT NumeroVenda AS V FROM PendenciasCli12 WHERE NumeroCli = 1 ORDER BY NumeroVenda"),
              "901;904;907;");
}

// The run reads each source table once instead of once per listed sale, and
// leaves alone what did not change; a sale of an earlier date whose source
// changed since its list was made still gets the change.
TEST_F(GerarListaTest, SourceChangesReachTheSalesOfEarlierDates) {
    Prepare("");
    GerarLista();
    for (const char* change : {
             "INSERT INTO vendasitens VALUES (1001, 9, '2022-03-01', 'BEB', 'AGUA-20L', 'item novo', 1, 12.5, 12.5)",
             "UPDATE CadProdutosSomaEnt SET ExibirNoApp = 'S' WHERE CodProduto = 'VASILHAME'",
             "UPDATE CadClientesDetBrantova SET Contato = 'Contato novo' WHERE CodCliente = 2",
             "UPDATE CadClientesComodBrantova SET Produto = 'Bebedouro novo' WHERE CodCliente = 2",
         })
        Exec(md_->ZConnection1, change);

    generation::ClearRowsWritten();
    SetRunParameter("12|06/03/2022|INSERT");
    GerarLista();
    EXPECT_EQ(Column(md_->ZConnection2, "SELECT NumeroLanc AS V FROM ListaItens12 WHERE NumeroVenda = 1001 ORDER BY 1"),
              "1;2;3;9;");
    EXPECT_EQ(Column(md_->ZConnection2, "SELECT Contato AS V FROM ListaLancamentos12 WHERE NumeroCli = 2 ORDER BY NumeroVenda"),
              "Contato novo;Contato novo;");
    EXPECT_EQ(Column(md_->ZConnection2, "SELECT Produto AS V FROM CadClientesComod12 WHERE NumeroCli = 2"),
              "Bebedouro novo;");
    // The addresses did not change: none of their rows is counted.
    for (const generation::TableRows& rows : generation::RowsWritten()) {
        EXPECT_NE(rows.table, "CadClientesEnt");
        if (rows.table == "CadClientesComod") {
            EXPECT_EQ(rows.changed, 1);
        }
    }
}

// A customer's loan rows all overwrite its one row in the seller's table.
// However that row is written, it must end as writing each loan row in turn
// leaves it, also when one of them fails: the rows before it stay written.
TEST_F(GerarListaTest, LoanRowsEndAsWritingThemOneByOneLeavesThem) {
    struct Case {
        const char* what;
        const char* sourceChange;
        std::vector<const char*> held;  // rows of the seller's loan table before the run
        bool fails;
        const char* loanNumbers;  // the customer's rows afterwards
    };
    const Case cases[] = {
        {"three loan rows leave the last", "", {}, false, "3;"},
        {"a middle row too long for its column stops at the first",
         "ALTER TABLE CadClientesComodBrantova ALTER Produto TYPE VARCHAR(80); COMMIT;\n"
         "UPDATE CadClientesComodBrantova SET Produto = RPAD('x', 60, 'x') WHERE NumLancamento = 2;", {}, true, "1;"},
        {"a middle row that cannot be converted stops at the first",
         "UPDATE CadClientesComodBrantova SET Quantidade = 1e300 WHERE NumLancamento = 2;", {}, true, "1;"},
        {"a last row too long stops at the second",
         "ALTER TABLE CadClientesComodBrantova ALTER Marca TYPE VARCHAR(40); COMMIT;\n"
         "UPDATE CadClientesComodBrantova SET Marca = RPAD('x', 30, 'x') WHERE NumLancamento = 3;", {}, true, "2;"},
        {"two rows held already: the first takes every loan row", "", {"(1, 7)", "(1, 8)"}, false, "3;8;"},
        {"two equal rows held already: the first loan row touches both and fails", "", {"(1, 7)", "(1, 7)"}, true,
         "1;1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        folder_ = testbed::ScratchDir();
        Prepare(c.sourceChange);
        for (const char* row : c.held)
            Exec(md_->ZConnection2, std::string("INSERT INTO CadClientesComod12 (NumeroCli, NumLancamento) VALUES ") + row);
        if (c.fails) {
            EXPECT_THROW(GerarLista(), base::Error);
        } else {
            EXPECT_NO_THROW(GerarLista());
        }
        EXPECT_EQ(Column(md_->ZConnection2, "SELECT NumLancamento AS V FROM CadClientesComod12 WHERE NumeroCli = 1 ORDER BY 1"),
                  c.loanNumbers);
    }
}

}  // namespace
