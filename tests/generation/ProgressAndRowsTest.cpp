// What the list generation tells the window and the run log: the progress
// bar's share, walk by walk, and the rows it posted per table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "TestBed.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "generation/GerarLista.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "ui/Application.h"

namespace {

// Records what reaches the window layer.
class RecordingApplication final : public ui::Application {
public:
    void SetTitle(const std::string&) override {}
    void CreateMainWindow(const ui::MainWindowSettings&, std::function<void()>) override {}
    void Run() override {}
    void ProcessMessages() override { ++messageRounds; }
    void SetProgress(double fraction) override { shares.push_back(fraction); }
    void Terminate() override {}
    bool Terminated() const override { return false; }
    void ShowError(const std::string&) override {}

    std::vector<double> shares;
    int messageRounds = 0;
};

class WithRecordingApplication : public ::testing::Test {
protected:
    void SetUp() override { ui::SetTheApplication(&application_); }
    void TearDown() override { ui::SetTheApplication(nullptr); }
    RecordingApplication application_;
};

using RunProgressTest = WithRecordingApplication;

TEST_F(RunProgressTest, EveryWalkIsAnEqualShareAndAnEmptyWalkCountsWhenItEnds) {
    generation::RunProgress progress(4);
    progress.BeginWalk(2);
    EXPECT_DOUBLE_EQ(progress.Done(), 0.0);
    progress.Pass();
    EXPECT_DOUBLE_EQ(progress.Done(), 0.125);  // one of two rows of the first quarter
    progress.Pass();
    progress.EndWalk();
    EXPECT_DOUBLE_EQ(progress.Done(), 0.25);

    progress.BeginWalk(0);
    EXPECT_DOUBLE_EQ(progress.Done(), 0.25);
    progress.EndWalk();
    EXPECT_DOUBLE_EQ(progress.Done(), 0.5);

    progress.BeginWalk(4);
    progress.Pass();
    EXPECT_DOUBLE_EQ(progress.Done(), 0.5625);
    progress.EndWalk();
    progress.BeginWalk(1);
    progress.EndWalk();
    EXPECT_DOUBLE_EQ(progress.Done(), 1.0);
    // Walk boundaries reach the window at once, the last one full.
    ASSERT_FALSE(application_.shares.empty());
    EXPECT_DOUBLE_EQ(application_.shares.back(), 1.0);
}

TEST_F(RunProgressTest, ManyPassesInAMomentReachTheWindowSeldomButLetMessagesThroughEachTime) {
    generation::RunProgress progress(1);
    progress.BeginWalk(10000);
    const std::size_t before = application_.shares.size();
    for (int row = 0; row < 10000; ++row) progress.Pass();
    // Ten thousand passes take far less than the 40 ms per report they would
    // need to be reported one by one.
    EXPECT_LT(application_.shares.size() - before, 10000u / 2);
    EXPECT_GE(application_.messageRounds, 10000);
}

TEST_F(RunProgressTest, ExtraWalksAndPassesNeverGoPastTheEnd) {
    generation::RunProgress progress(1);
    progress.BeginWalk(1);
    progress.Pass();
    progress.Pass();
    EXPECT_DOUBLE_EQ(progress.Done(), 1.0);
    progress.EndWalk();
    progress.BeginWalk(3);
    progress.EndWalk();
    EXPECT_DOUBLE_EQ(progress.Done(), 1.0);
}

// The generation on the sample site, in process.
class GenerationReportsTest : public WithRecordingApplication {
protected:
    void SetUp() override {
        WithRecordingApplication::SetUp();
        const std::string command =
            "'" + testbed::SourceRoot() + "/scripts/create-sample-source' '" + folder_ + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        testbed::CreateWorkingDatabase(folder_);
        const std::string config = folder_ + "/ConnectionDefs_Darvex.ini";
        testbed::WriteConfig(config, {.database = folder_ + "/VENDAS.FDB", .hostName = ""});
        setenv("QUIVORA_CONFIG", config.c_str(), 1);
        SetRunParameter("12|05/03/2022|INSERT");
        md_ = std::make_unique<TMD>();
        MD = md_.get();
        md_->DataModuleCreate();
        generation::ClearRowsWritten();
    }

    void TearDown() override {
        MD = nullptr;
        md_.reset();
        unsetenv("QUIVORA_CONFIG");
        SetRunParameter("");
        generation::ClearRowsWritten();
        WithRecordingApplication::TearDown();
    }

    static const generation::TableRows* Rows(const std::string& table) {
        for (const generation::TableRows& rows : generation::RowsWritten())
            if (rows.table == table) return &rows;
        return nullptr;
    }

    std::string folder_ = testbed::ScratchDir();
    std::unique_ptr<TMD> md_;
};

TEST_F(GenerationReportsTest, TheBarAdvancesThroughEveryWalkAndEndsFull) {
    GerarLista();
    const std::vector<double>& shares = application_.shares;
    ASSERT_GE(shares.size(), 8u);  // at least the start and end of four walks
    for (std::size_t i = 1; i < shares.size(); ++i) EXPECT_GE(shares[i], shares[i - 1]) << "report " << i;
    EXPECT_DOUBLE_EQ(shares.front(), 0.0);
    EXPECT_DOUBLE_EQ(shares.back(), 1.0);
    // Every quarter boundary is reached on the way.
    for (double boundary : {0.25, 0.5, 0.75})
        EXPECT_NE(std::find(shares.begin(), shares.end(), boundary), shares.end()) << boundary;
}

TEST_F(GenerationReportsTest, RowsAreCountedPerTableAsAddedOrChanged) {
    GerarLista();
    // The sample's seller 12 on 05/03/2022: five sales, three of them with
    // contact texts; five visible items; six unpaid invoices; four delivery
    // addresses, one customer with two sales; loans of two customers (four
    // rows, one customer row each). A customer's second sales row and its
    // loan rows before the last would only rewrite what its row holds in the
    // end: nothing of theirs is written, or counted.
    struct Expected {
        const char* table;
        int added;
        int changed;
    };
    for (const Expected& expected : {Expected{"ListaLancamentos", 5, 3}, Expected{"ListaItens", 5, 0},
                                     Expected{"PendenciasCli", 6, 0}, Expected{"CadClientesEnt", 4, 0},
                                     Expected{"CadClientesComod", 2, 0}}) {
        const generation::TableRows* rows = Rows(expected.table);
        ASSERT_NE(rows, nullptr) << expected.table;
        EXPECT_EQ(rows->added, expected.added) << expected.table;
        EXPECT_EQ(rows->changed, expected.changed) << expected.table;
    }
    EXPECT_EQ(generation::RowsWritten().front().table, "ListaLancamentos");

    // A second run over the same, unchanged date writes nothing at all: every
    // sale, item and invoice is listed already, and every row it would edit
    // holds the values already.
    generation::ClearRowsWritten();
    GerarLista();
    for (const generation::TableRows& rows : generation::RowsWritten())
        ADD_FAILURE() << rows.table << " added " << rows.added << " changed " << rows.changed;
}

}  // namespace
