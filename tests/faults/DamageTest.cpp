// A working database the upkeep cannot read or write as it should: a damaged
// page, a login without rights, a disk that fills up. The upkeep stops with
// the engine's message and drops nothing.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Runs.h"
#include "TestBed.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

// The one value a query gives, read through isql-fb: the test process
// itself never attaches, so no page of the file is cached here while the
// test writes to it.
std::string IsqlValue(const std::string& database, const std::string& scalarQuery) {
    const std::string out =
        testbed::RunIsql(database, "SELECT 'V=' || (" + scalarQuery + ") || '=' FROM RDB$DATABASE;");
    const auto at = out.find("V=");
    if (at == std::string::npos) throw std::runtime_error("no value in:\n" + out);
    return out.substr(at + 2, out.find('=', at + 2) - at - 2);
}

std::uint32_t Read32(const std::vector<char>& page, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(page[at + static_cast<std::size_t>(i)]);
    return v;
}

std::vector<char> ReadPage(std::fstream& file, std::uint32_t number, std::uint32_t pageSize) {
    std::vector<char> page(pageSize);
    file.seekg(static_cast<std::streamoff>(number) * pageSize);
    file.read(page.data(), pageSize);
    if (!file) throw std::runtime_error("page " + std::to_string(number) + " cannot be read");
    return page;
}

// Zeroes the table's first data page: the page its first pointer page
// (found in RDB$PAGES) lists first, checked to be of type 5 (data), sequence
// 0, of the table's relation. Returns the page number.
std::uint32_t ZeroFirstDataPage(const std::string& database, const std::string& table) {
    const std::string relation =
        IsqlValue(database, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'");
    const auto pageSize = static_cast<std::uint32_t>(std::stoul(IsqlValue(database, "SELECT MON$PAGE_SIZE FROM MON$DATABASE")));
    const auto pointerPage = static_cast<std::uint32_t>(std::stoul(IsqlValue(
        database, "SELECT RDB$PAGE_NUMBER FROM RDB$PAGES WHERE RDB$RELATION_ID = " + relation +
                      " AND RDB$PAGE_TYPE = 4 AND RDB$PAGE_SEQUENCE = 0")));
    std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
    const std::vector<char> pointers = ReadPage(file, pointerPage, pageSize);
    const std::uint32_t dataPage = Read32(pointers, 32);  // the first slot of the page vector
    const std::vector<char> data = ReadPage(file, dataPage, pageSize);
    if (data[0] != 5 || Read32(data, 16) != 0 ||
        (static_cast<unsigned char>(data[20]) | static_cast<unsigned char>(data[21]) << 8) != std::stoul(relation))
        throw std::runtime_error("page " + std::to_string(dataPage) + " is not the table's first data page");
    file.seekp(static_cast<std::streamoff>(dataPage) * pageSize);
    const std::vector<char> zeros(pageSize, 0);
    file.write(zeros.data(), pageSize);
    if (!file.flush()) throw std::runtime_error("the page was not written");
    return dataPage;
}

// The rows of the table that gfix -mend keeps on a copy of the file.
long RowsAfterMend(const std::string& database, const std::string& table) {
    const std::string copy = database + ".mended";
    fs::copy_file(database, copy, fs::copy_options::overwrite_existing);
    const std::string command = "gfix -mend -user " + testbed::User() + " '" + copy + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
    const long rows = std::stol(IsqlValue(copy, "SELECT COUNT(*) FROM " + table));
    fs::remove(copy);
    return rows;
}

TEST(Damage, ZeroedDataPageStopsTheUpkeepWithTheEnginesMessageAndLosesNoRow) {
    e2e::Workspace workspace;
    const std::string working = workspace.Folder() + "/Quivora.FDB";
    ASSERT_EQ(workspace.Run("12|05/03/2022|INSERT").exitCode, 0);
    // Rows on many pages, so that a repair has some to keep.
    testbed::RunIsql(working,
                     "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE n INTEGER = 5000; BEGIN WHILE (n < 8000) DO BEGIN"
                     " INSERT INTO ListaItens12 (numerovenda, numerolanc, descricao) VALUES (:n, 1, 'item');"
                     " n = n + 1; END END^\nSET TERM ; ^");
    // A missing table makes the upkeep look at every table of the seller.
    testbed::RunIsql(working, "DROP TABLE CadClientesComod12;");
    const std::string relation =
        IsqlValue(working, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LISTAITENS12'");
    ZeroFirstDataPage(working, "LISTAITENS12");
    const long keptBefore = RowsAfterMend(working, "ListaItens12");
    ASSERT_GT(keptBefore, 2000);

    for (const char* action : {"CHECK", "INSERT"}) {
        SCOPED_TRACE(action);
        const e2e::RunResult run = workspace.Run(std::string("12|05/03/2022|") + action);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errorText.find("database file appears corrupt"), std::string::npos) << run.errorText;
        EXPECT_EQ(IsqlValue(working, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                     "'LISTAITENS12'"),
                  relation)
            << "the table was made again";
        EXPECT_EQ(RowsAfterMend(working, "ListaItens12"), keptBefore);
    }
}

// Embedded, any user name attaches; one without rights cannot even read the
// lock table, which says nothing about the table.
TEST(Damage, LockTableUnreadableForTheUserIsNotDropped) {
    e2e::Workspace workspace;
    const std::string working = workspace.Folder() + "/Quivora.FDB";
    const std::string relation =
        IsqlValue(working, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QUIVORATRAVAS'");
    StartedRun run(workspace, "12|05/03/2022|INSERT", {"ISC_USER=NOBODY"});
    const e2e::RunResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorText.find("no permission"), std::string::npos) << result.errorText;
    EXPECT_EQ(std::count(result.errorText.begin(), result.errorText.end(), '\n'), 1)
        << "one report, not one at start and another from the action: " << result.errorText;
    EXPECT_EQ(result.errorText.find("DROP"), std::string::npos) << result.errorText;
    EXPECT_EQ(
        IsqlValue(working, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QUIVORATRAVAS'"),
        relation);
}

// A file system of its own, small enough to fill; mounting needs root.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, int kilobytes) : folder_(folder) {
        fs::create_directories(folder);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }

    // Writes a file until the disk refuses more.
    void Fill() const {
        std::FILE* filler = std::fopen((folder_ + "/filler").c_str(), "wb");
        if (!filler) throw std::runtime_error("no filler file");
        const std::vector<char> block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

// Runs isql-fb on a script whose statements may fail; their failures are
// the point.
void IsqlIgnoringFailures(const std::string& database, const std::string& sql) {
    const std::string script = database + ".sql";
    std::ofstream(script) << "CONNECT '" << database << "';\n" << sql << "\n";
    const std::string command = "isql-fb -q -i '" + script + "' >/dev/null 2>&1";
    (void)std::system(command.c_str());
    fs::remove(script);
}

// The workspace's two files copied onto the small disk and the
// configuration pointed at them; the disk is then filled, and the pages the
// working file holds free are used up as well.
void MoveSiteOntoFullDisk(e2e::Workspace& workspace, SmallDisk& disk, const std::string& small) {
    for (const char* file : {"VENDAS.FDB", "Quivora.FDB"})
        fs::copy_file(workspace.Folder() + "/" + file, small + "/" + file);
    workspace.WriteConfig({.database = small + "/VENDAS.FDB", .hostName = ""});
    IsqlIgnoringFailures(small + "/Quivora.FDB", "CREATE TABLE Enchimento (x CHAR(4000));\nCOMMIT;");
    disk.Fill();
    std::string inserts;
    for (int i = 0; i < 1500; ++i) inserts += "INSERT INTO Enchimento VALUES ('x');\nCOMMIT;\n";
    IsqlIgnoringFailures(small + "/Quivora.FDB", inserts);
}

TEST(Damage, DiskFullWhileTablesAreMadeShowsTheWriteErrorFirst) {
    e2e::Workspace workspace;
    // Another seller's run first, so the lock table has its pages before
    // the disk is full, and the failure falls on the tables.
    ASSERT_EQ(workspace.Run("13|05/03/2022|CHECK").exitCode, 0);
    const std::string small = workspace.Folder() + "/small";
    SmallDisk disk(small, 6144);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    MoveSiteOntoFullDisk(workspace, disk, small);

    const e2e::RunResult run = workspace.Run("12|05/03/2022|INSERT");
    EXPECT_EQ(run.exitCode, 1);
    const auto ioError = run.errorText.find("I/O error during");
    ASSERT_NE(ioError, std::string::npos) << run.errorText;
    for (const char* later : {"violation of PRIMARY or UNIQUE KEY", "Table unknown", "does not exist"}) {
        const auto at = run.errorText.find(later);
        EXPECT_TRUE(at == std::string::npos || at > ioError) << run.errorText;
    }
}

// Whatever stops the upkeep of the seller's tables, the action writes
// nothing: no status row, no row of any table. One box tells why.
TEST(Damage, FailedUpkeepWritesNothingAndShowsOneBox) {
    struct Case {
        const char* name;
        // Breaks the site after a first run; returns the working database
        // the run will use.
        std::function<std::string(e2e::Workspace&, SmallDisk&)> breakSite;
        std::vector<std::string> env;
        const char* told;  // in the one box
    };
    const std::vector<Case> cases = {
        {"a name held by a procedure",
         [](e2e::Workspace& w, SmallDisk&) {
             const std::string working = w.Folder() + "/Quivora.FDB";
             testbed::RunIsql(working, "DROP TABLE PendenciasCli12;\nCOMMIT;\nSET TERM ^ ;\n"
                                       "CREATE PROCEDURE PendenciasCli12 RETURNS (x INTEGER) AS BEGIN x = 1; END^\n"
                                       "SET TERM ; ^");
             return working;
         },
         {}, "PENDENCIASCLI12"},
        // Any user name attaches embedded; this one may read and write the
        // rows but not change the tables, and one index is missing.
        {"a login without the right to change the tables",
         [](e2e::Workspace& w, SmallDisk&) {
             const std::string working = w.Folder() + "/Quivora.FDB";
             std::string grants = "DROP INDEX IX_PEND_VENDA_12;\nCOMMIT;\n"
                                  "GRANT USAGE ON GENERATOR GEN_STATUSLISTA_ID TO VISITANTE;\n";
             for (const char* table : {"QuivoraTravas", "StatusLista", "ListaLancamentos12", "ListaItens12",
                                       "PendenciasCli12", "CadClientesEnt12", "CadClientesComod12"})
                 grants += std::string("GRANT ALL ON ") + table + " TO VISITANTE;\n";
             testbed::RunIsql(working, grants);
             return working;
         },
         {"ISC_USER=VISITANTE"}, "no permission"},
        {"a damaged page",
         [](e2e::Workspace& w, SmallDisk&) {
             const std::string working = w.Folder() + "/Quivora.FDB";
             testbed::RunIsql(working, "DROP TABLE CadClientesComod12;");
             ZeroFirstDataPage(working, "CADCLIENTESENT12");
             return working;
         },
         {}, "database file appears corrupt"},
        {"a full disk",
         [](e2e::Workspace& w, SmallDisk& disk) {
             if (!disk.Mounted()) return std::string();
             const std::string small = w.Folder() + "/small";
             testbed::RunIsql(w.Folder() + "/Quivora.FDB", "DROP TABLE CadClientesComod12;");
             MoveSiteOntoFullDisk(w, disk, small);
             return small + "/Quivora.FDB";
         },
         {}, "I/O error during"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Workspace workspace;
        ASSERT_EQ(workspace.Run("12|05/03/2022|INSERT").exitCode, 0);
        // Items a run would copy again, had it run.
        testbed::RunIsql(workspace.Folder() + "/Quivora.FDB", "DELETE FROM ListaItens12;");
        SmallDisk disk(workspace.Folder() + "/small", 8192);
        const std::string working = c.breakSite(workspace, disk);
        if (working.empty()) {
            ADD_FAILURE() << "cannot mount a small file system here (needs root)";
            continue;
        }
        const std::string statusBefore = IsqlValue(working, "SELECT COUNT(*) FROM StatusLista");

        const e2e::RunResult run = workspace.Run("12|05/03/2022|INSERT", c.env);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(std::count(run.errorText.begin(), run.errorText.end(), '\n'), 1) << run.errorText;
        EXPECT_NE(run.errorText.find(c.told), std::string::npos) << run.errorText;
        EXPECT_EQ(IsqlValue(working, "SELECT COUNT(*) FROM StatusLista"), statusBefore) << "a status row was written";
        EXPECT_EQ(IsqlValue(working, "SELECT COUNT(*) FROM ListaItens12"), "0") << "items were written";
    }
}

}  // namespace
}  // namespace faults
