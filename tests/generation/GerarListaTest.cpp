// The generation in process, against real sample databases: how it leaves
// the data module's datasets after a normal end and after failures, which
// the end-to-end runs cannot see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "TestBed.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "base/Error.h"
#include "generation/GerarLista.h"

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
        std::ofstream(config) << "[FireBird]\nDatabase=" << folder_ << "/VENDAS.FDB\nHostName=\n";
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

}  // namespace
