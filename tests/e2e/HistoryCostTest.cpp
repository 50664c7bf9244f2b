// Every sale listed before stays in the seller's tables until its date is
// purged. Through a server, what a list reads must follow the day, not that
// history: a seller with 5,000 earlier sales may cost a small summary per
// sale more than one with 200, never the sales' rows, items or texts. A read
// of the seller's whole list, of every listed item or of every item of the
// listed sales coming back shows here as hundreds of bytes per sale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestBed.h"
#include "app/ListRun.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"

namespace {

struct Cost {
    unsigned long long rows = 0;   // fetched, of both databases
    unsigned long long bytes = 0;  // the values those rows carried
};

Cost operator-(const Cost& a, const Cost& b) { return {a.rows - b.rows, a.bytes - b.bytes}; }

// A site of `earlier` sales listed on earlier dates, and a day of 100 sales
// by 30 customers, through the local server.
std::string SiteWith(int earlier) {
    const std::string folder = testbed::ScratchDir() + "/site";
    const std::string command = "'" + testbed::SourceRoot() + "/bench/make-site' '" + folder + "' -A " +
                                std::to_string(earlier) + " -S 100 -C 30 --server --exe '" QUIVORA_EXE "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
    return folder + "/ConnectionDefs_Darvex.ini";
}

// One list run in process on the site, as the program runs it.
Cost ListOn(const std::string& config) {
    setenv("QUIVORA_CONFIG", config.c_str(), 1);
    SetRunParameter("12|05/03/2022|INSERT");
    Cost cost;
    {
        TMD md;
        MD = &md;
        md.DataModuleCreate();
        ListRun();
        for (const db::Connection* connection : {&md.ZConnection1, &md.ZConnection2}) {
            cost.rows += connection->Counters().rowsFetched;
            cost.bytes += connection->Counters().bytesFetched;
        }
        MD = nullptr;
    }
    unsetenv("QUIVORA_CONFIG");
    SetRunParameter("");
    return cost;
}

TEST(HistoryCost, AListThroughAServerReadsASmallSummaryPerEarlierSale) {
    ASSERT_TRUE(testbed::ServerAnswers());
    constexpr int Few = 200, Many = 5000;
    const std::string fewConfig = SiteWith(Few);
    const std::string manyConfig = SiteWith(Many);
    struct Run {
        const char* name;
        Cost few, many;
    };
    // The first list of the day, then its rerun, which writes nothing.
    Run runs[] = {{"list", {}, {}}, {"rerun", {}, {}}};
    for (Run& run : runs) {
        run.few = ListOn(fewConfig);
        run.many = ListOn(manyConfig);
    }
    for (const Run& run : runs) {
        ASSERT_GT(run.few.rows, 100u) << run.name << ": the day was not read";
        const Cost more = run.many - run.few;
        const unsigned long long sales = Many - Few;
        // An earlier sale costs an entry of the list's summary (its sale and
        // customer, some 15 characters, many entries to a row) and, where
        // its shown lines differ from the sale before's, a run of the
        // source's; on this site three sales in four also leave an unpaid
        // invoice, listed long ago, that is read and looked up once: some
        // 45 bytes and 1.5 rows in all. The sales row alone takes over 300
        // bytes, its items over 500 in 22 rows.
        EXPECT_LE(more.rows, 2 * sales) << run.name << ": " << run.few.rows << " rows fetched with " << Few
                                        << " earlier sales, " << run.many.rows << " with " << Many;
        EXPECT_LE(more.bytes, 64 * sales) << run.name << ": " << run.few.bytes << " bytes fetched with " << Few
                                          << " earlier sales, " << run.many.bytes << " with " << Many;
    }
}

}  // namespace
