// The data module against real Firebird databases: reading the configuration,
// connecting both databases, and the upkeep of the seller's working tables.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "data/RunLocks.h"
#include "data/WorkingSchema.h"
#include "db/client/DatabaseError.h"
#include "db/sql/Attachment.h"
#include "db/sql/Transaction.h"
#include "base/Error.h"
#include "TestBed.h"

namespace {

// Only the settings are filled in; the attachment is made at the first use. The empty HostName
// means access by path, without the server. Returning the same connection lets a caller pass the
// call straight to a Query or call a method on it.
db::Connection& Attach(db::Connection& connection, const std::string& database) {
    connection.HostName = "";
    connection.Database = database;
    connection.User = testbed::User();
    connection.Password = testbed::Password();
    return connection;
}

// "NAME TYPE,..." of a table's columns in their order, CHAR with its length.
std::string ColumnTypes(const std::string& database, const std::string& table) {
    // Declared before the query that uses it, because locals are destroyed in reverse order and
    // the query must go first.
    db::Connection connection;
    db::Query query(Attach(connection, database));
    query.SqlAdd("SELECT TRIM(rf.RDB$FIELD_NAME) AS NAME, f.RDB$FIELD_TYPE AS FTYPE, f.RDB$CHARACTER_LENGTH AS LEN");
    query.SqlAdd("FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE");
    query.SqlAdd("WHERE rf.RDB$RELATION_NAME = :Par0 ORDER BY rf.RDB$FIELD_POSITION");
    // Firebird stores unquoted names in upper case, and the comparison in the system table is
    // exact: ListaLancamentos12 is found only as LISTALANCAMENTOS12.
    std::string upper = table;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    query.ParamAsString(0, upper);
    query.Open();
    std::string out;
    for (query.First(); !query.Eof(); query.Next()) {
        std::string type;
        switch (query.FieldByName("FTYPE").AsInteger()) {
            case 8: type = "INTEGER"; break;
            case 10: type = "FLOAT"; break;
            case 12: type = "DATE"; break;
            case 14: type = "CHAR(" + query.FieldByName("LEN").AsString() + ")"; break;
            // A type outside the four expected ones shows its raw code, so the failed comparison
            // tells what the column became.
            default: type = "TYPE" + query.FieldByName("FTYPE").AsString();
        }
        out += (out.empty() ? "" : ",") + query.FieldByName("NAME").AsString() + " " + type;
    }
    return out;
}

// The user indexes with their table and column.
std::string IndexFingerprint(const std::string& database) {
    db::Connection connection;
    db::Query query(Attach(connection, database));
    query.SqlAdd("SELECT TRIM(i.RDB$INDEX_NAME) AS NAME, TRIM(i.RDB$RELATION_NAME) AS REL,");
    query.SqlAdd(" TRIM(s.RDB$FIELD_NAME) AS COL, COALESCE(i.RDB$UNIQUE_FLAG, 0) AS UNQ, i.RDB$INDEX_ID AS ID");
    query.SqlAdd("FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME");
    // Only indexes that are not the system's, on tables whose names start like the seller's, are
    // read, whatever the seller code. The join gives a line per indexed column, so an index over
    // two columns would show twice and not pass as a single-column one.
    query.SqlAdd("WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 AND i.RDB$RELATION_NAME STARTING WITH 'LISTA'");
    query.SqlAdd(" OR i.RDB$RELATION_NAME STARTING WITH 'CADCLIENTES' OR i.RDB$RELATION_NAME STARTING WITH 'PENDENCIAS'");
    // The order by name makes the text comparable; without it two equal databases could give
    // different fingerprints.
    query.SqlAdd("ORDER BY 1");
    query.Open();
    std::string out;
    for (query.First(); !query.Eof(); query.Next())
        out += query.FieldByName("NAME").AsString() + " ON " + query.FieldByName("REL").AsString() + "(" +
               query.FieldByName("COL").AsString() + ")" + (query.FieldByName("UNQ").AsInteger() ? " UNIQUE" : "") +
               " #" + query.FieldByName("ID").AsString() + "\n";
    return out;
}

// Every user table with its format number, and every column: any DDL changes it.
std::string SchemaFingerprint(const std::string& database) {
    db::Connection connection;
    db::Query query(Attach(connection, database));
    query.SqlAdd("SELECT TRIM(r.RDB$RELATION_NAME) AS NAME, r.RDB$FORMAT AS FMT, TRIM(rf.RDB$FIELD_NAME) AS COL");
    // The outer join keeps a table in the list even when no column row matches it. The sort by
    // name and position makes a moved column show up as a change as well.
    query.SqlAdd("FROM RDB$RELATIONS r LEFT JOIN RDB$RELATION_FIELDS rf ON rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME");
    query.SqlAdd("WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, rf.RDB$FIELD_POSITION");
    query.Open();
    std::string out;
    for (query.First(); !query.Eof(); query.Next())
        out += query.FieldByName("NAME").AsString() + "#" + query.FieldByName("FMT").AsString() + ":" +
               query.FieldByName("COL").AsString() + "\n";
    return out;
}

// Each test gets an empty scratch folder and seller 12. SetUp only names the configuration file
// and doesn't write it, so a test chooses what exists: normally it makes the databases, writes the
// configuration and then calls Start, in that order.
class DataModuleTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = testbed::ScratchDir();
        config_ = folder_ + "/ConnectionDefs_Darvex.ini";
        setenv("QUIVORA_CONFIG", config_.c_str(), 1);
        SetRunParameter("12|05/03/2022|INSERT");
    }

    void TearDown() override {
        unsetenv("QUIVORA_CONFIG");
        SetRunParameter("");
    }

    std::string Source() const { return folder_ + "/VENDAS.FDB"; }
    // The module is not told this path. It looks for Quivora.FDB in the folder of the configured
    // source database, so both files must lie side by side.
    std::string Working() const { return folder_ + "/Quivora.FDB"; }

    void CreateDatabases() {
        testbed::CreateDatabase(Source(), "");
        testbed::CreateWorkingDatabase(folder_);
    }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a module reads it.
    void WriteConfigText(const std::string& text) { std::ofstream(config_) << text; }

    void WriteConfig(const testbed::Config& config) { testbed::WriteConfig(config_, config); }

    void WriteEmbeddedConfig() { WriteConfig({.database = Source()}); }

    // Runs the creation handler on a fresh module, as a start of the program does.
    void Start() {
        // The module is destroyed on return and gives up the seller's lock with it; otherwise a
        // second Start for the same seller would wait for the first.
        TMD md;
        md.DataModuleCreate();
    }

    // Returns an empty list for a table that doesn't exist, which other tests use to tell whether
    // a table was made. Names come back in upper case.
    std::vector<std::string> Columns(const std::string& table) {
        db::Connection connection;
        return Attach(connection, Working()).GetColumnNames(table);
    }

    std::string folder_;
    std::string config_;
};

// FORMAPAGTO and LIBERADO have to stay last: an old sales list gets them appended, and the same
// order is expected of a new table and an upgraded one.
const std::vector<std::string> SalesListColumns = {"NUMEROCLI", "NUMEROVENDA", "DATASAIDA", "DATAEMISSAO",
                                                   "CONTATO",   "OBSERVACOES", "FORMAPAGTO", "LIBERADO"};

// A missing file is no failure: the module is created, nothing is attached, and the connections
// keep the localhost they start with.
TEST_F(DataModuleTest, NoConfigurationFileMeansNoConnectionAndNoError) {
    TMD md;
    EXPECT_NO_THROW(md.DataModuleCreate());
    EXPECT_FALSE(md.ZConnection1.Connected());
    EXPECT_FALSE(md.ZConnection2.Connected());
    EXPECT_EQ(md.ZConnection1.Database, "");
    EXPECT_EQ(md.ZConnection1.HostName, "localhost");
    EXPECT_EQ(md.ZConnection2.HostName, "localhost");
}

TEST_F(DataModuleTest, ConnectionFailuresNameTheDatabase) {
    testbed::CreateDatabase(Source(), "");
    struct Case {
        const char* name;
        std::string config;
        std::string messageStart;
        // Tells how far the start got: true only where the source attached and the working
        // database then failed.
        bool sourceConnected;
    };
    // Without a Database value the cause is the file, not the client's word
    // on an empty name: the key, the section and the file are named.
    const std::string noDatabase = "Erro de conexão com o banco de dados!  - A chave Database da seção [FireBird] "
                                   "está vazia ou ausente em " + config_;
    // The binary text is built with its length, 14, because it holds NUL bytes that would
    // otherwise end it. The spelling [FIREBIRD] and database in a later case also shows that
    // section and key match in either case, since the source connects there.
    const std::vector<Case> cases = {
        {"no FireBird section", "[Other]\nDatabase=" + Source() + "\n", noDatabase, false},
        {"empty file", "", noDatabase, false},
        {"binary file", std::string("\x7f" "ELF\x02\x01\x00\x00\xff\xfe[\x01]\n", 14), noDatabase, false},
        {"empty Database value", "[FireBird]\nDatabase=\nHostName=\n", noDatabase, false},
        {"missing working database", "[FIREBIRD]\ndatabase=" + Source() + "\n",
         "Erro de conexão com o banco de dados! " + Working() + " - ", true},
        {"client library that cannot be loaded",
         "[FireBird]\nDatabase=" + Source() + "\nLibraryLocation=" + folder_ + "/no-such-fbclient.so\n",
         "Erro de conexão com o banco de dados! " + Source() + " - ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteConfigText(c.config);
        TMD md;
        try {
            md.DataModuleCreate();
            ADD_FAILURE() << "no error";
        } catch (const base::Error& e) {
            const std::string message = e.what();
            // rfind from position 0 can match only at the start, so this reads as "begins with".
            EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
            // When a database was named, the engine's cause must follow the prefix. The text for a
            // missing Database key is complete in itself and may end there.
            EXPECT_TRUE(message.size() > c.messageStart.size() || c.messageStart == noDatabase)
                << "the cause is missing";
            // The message is shown to the user, so connection settings quoted in it must not
            // include the password.
            EXPECT_EQ(message.find(testbed::Password()), std::string::npos) << "the password shows in " << message;
        }
        EXPECT_EQ(md.ZConnection1.Connected(), c.sourceConnected);
        EXPECT_FALSE(md.ZConnection2.Connected());
    }
}

// Once a connection failed at start the action attaches nothing: the working
// database here is fine, and attaching it would let the action write
// without the seller's lock and without the upkeep. Whatever might attach
// later finds the configured settings, never those from creation.
TEST_F(DataModuleTest, FailedSourceConfiguresBothAndLetsNoActionRun) {
    testbed::CreateWorkingDatabase(folder_);
    WriteConfig({.database = folder_ + "/NOSUCH.FDB"});
    TMD md;
    EXPECT_THROW(md.DataModuleCreate(), base::Error);
    EXPECT_FALSE(md.ZConnection2.Connected());
    // The working connection gets its path and its empty HostName although the source failed
    // first; left at its defaults it would still point to localhost with no database.
    EXPECT_EQ(md.ZConnection2.Database, Working());
    EXPECT_EQ(md.ZConnection2.HostName, "");
    EXPECT_FALSE(md.LockSeller());
    EXPECT_FALSE(md.ZConnection2.Connected());
    // The file was found and read, only its database is wrong, so no missing configuration may be
    // reported.
    EXPECT_EQ(md.MissingConfiguration(), "");
}

// The opposite of a failed connection: without a file no lock is taken, yet LockSeller returns
// true, so the action goes on and meets the missing connection itself.
TEST_F(DataModuleTest, MissingConfigurationIsNamedAndLeavesTheActionToConnect) {
    TMD md;
    md.DataModuleCreate();
    EXPECT_EQ(md.MissingConfiguration(), config_);
    EXPECT_TRUE(md.LockSeller());
}

TEST_F(DataModuleTest, WithoutHostNameBothDatabasesAttachByPath) {
    CreateDatabases();
    WriteEmbeddedConfig();
    TMD md;
    md.DataModuleCreate();
    EXPECT_TRUE(md.ZConnection1.Connected());
    EXPECT_TRUE(md.ZConnection2.Connected());
    EXPECT_EQ(md.ZConnection1.HostName, "");
    // Without a host the locator is the bare path; with one it becomes host/port:path, as the next
    // test shows.
    EXPECT_EQ(md.ZConnection1.Locator(), Source());
    EXPECT_EQ(md.ZConnection2.Locator(), Working());
}

TEST_F(DataModuleTest, HostNameGoesThroughTheServer) {
    // An assertion, not an expectation: without a server the rest could only fail with connection
    // errors that hide the cause.
    ASSERT_TRUE(testbed::ServerAnswers());
    CreateDatabases();
    WriteConfig({.database = Source(), .hostName = "localhost"});
    TMD md;
    md.DataModuleCreate();
    EXPECT_TRUE(md.ZConnection2.Connected());
    EXPECT_EQ(md.ZConnection1.Locator(), "localhost/3050:" + Source());
    EXPECT_EQ(md.ZConnection2.Locator(), "localhost/3050:" + Working());
    // Only a server attachment reports a remote protocol for itself.
    md.Query1_TMP.SqlClear();
    md.Query1_TMP.SqlAdd("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    md.Query1_TMP.Open();
    // Firebird reports TCPv4 or TCPv6 depending on how localhost resolves, so only the common
    // first four characters are compared.
    EXPECT_EQ(md.Query1_TMP.FieldByName("MON$REMOTE_PROTOCOL").AsString().substr(0, 4), "TCPv");
}

TEST_F(DataModuleTest, ConfigurationWrittenInLatin1KeepsItsAccents) {
    // A file saved in the Windows ANSI code page: "Ação" is not UTF-8 there.
    const std::string folder = folder_ + "/A\xC3\xA7\xC3\xA3o";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    testbed::CreateDatabase(folder + "/VENDAS.FDB", "");
    testbed::CreateWorkingDatabase(folder);
    WriteConfigText("[FireBird]\r\nDatabase = " + folder_ + "/A\xE7\xE3o/VENDAS.FDB\r\n");
    TMD md;
    md.DataModuleCreate();
    EXPECT_EQ(md.ZConnection1.Database, folder + "/VENDAS.FDB");
    EXPECT_EQ(md.ZConnection2.Database, folder + "/Quivora.FDB");
    EXPECT_TRUE(md.ZConnection2.Connected());
}

// The lists are compared with their order, so a column added in the middle fails as well as a
// missing one. The second start must find everything in place and run no DDL.
TEST_F(DataModuleTest, FirstStartCreatesTheFiveTablesAndASecondChangesNothing) {
    CreateDatabases();
    WriteEmbeddedConfig();
    Start();
    EXPECT_EQ(Columns("ListaLancamentos12"), SalesListColumns);
    EXPECT_EQ(Columns("ListaItens12"),
              (std::vector<std::string>{"NUMEROVENDA", "NUMEROLANC", "EMISSAO", "CODGRUPO", "CODPRODUTO", "DESCRICAO",
                                        "QUANTIDADE", "VALORUNITITEM", "VALORTOTALITEM", "EXCLUIDO"}));
    EXPECT_EQ(Columns("CadClientesEnt12"),
              (std::vector<std::string>{"NUMEROCLI", "NOME", "CPF_CNPJ", "UF", "CEP", "ENDERECO", "NUMERO",
                                        "COMPLEMENTO", "BAIRRO", "CIDADE", "CODMUNICIPIO", "DDD1", "FONE1", "RAMAL1",
                                        "DDD2", "FONE2", "RAMAL2", "DDDFAX", "FAX", "RAMALFAX"}));
    EXPECT_EQ(Columns("CadClientesComod12"), (std::vector<std::string>{"NUMEROCLI", "NUMLANCAMENTO", "QUANTIDADE",
                                                                       "PRODUTO", "MARCA", "VOLTAGEM"}));
    EXPECT_EQ(Columns("PendenciasCli12"), (std::vector<std::string>{"NUMEROVENDA", "NUMEROCLI", "DATAEMISSAO",
                                                                    "QTDEITENS", "VALORFAT", "VALORPAGTO", "SALDO"}));
    EXPECT_EQ(ColumnTypes(Working(), "ListaLancamentos12"),
              "NUMEROCLI INTEGER,NUMEROVENDA INTEGER,DATASAIDA DATE,DATAEMISSAO DATE,CONTATO CHAR(54),"
              "OBSERVACOES CHAR(240),FORMAPAGTO CHAR(36),LIBERADO CHAR(1)");
    EXPECT_EQ(ColumnTypes(Working(), "PendenciasCli12"),
              "NUMEROVENDA INTEGER,NUMEROCLI INTEGER,DATAEMISSAO DATE,QTDEITENS FLOAT,VALORFAT FLOAT,"
              "VALORPAGTO FLOAT,SALDO FLOAT");

    // Every schema change bumps a table's format: none may happen again.
    const std::string before = SchemaFingerprint(Working());
    const std::string indexes = IndexFingerprint(Working());
    Start();
    EXPECT_EQ(SchemaFingerprint(Working()), before);
    EXPECT_EQ(IndexFingerprint(Working()), indexes);
}

// The table is made as it was before its last two columns existed. The start has to extend it, and
// the comparison with the full list shows that the new columns come after the old ones.
TEST_F(DataModuleTest, OldSalesListGetsBothColumnsAppended) {
    CreateDatabases();
    testbed::RunIsql(Working(),
               "CREATE TABLE ListaLancamentos12 (numerocli INTEGER, numerovenda INTEGER, datasaida DATE, "
               "dataemissao DATE, contato CHAR(54), observacoes CHAR(240));");
    WriteEmbeddedConfig();
    Start();
    EXPECT_EQ(Columns("ListaLancamentos12"), SalesListColumns);
}

// Written the way IndexFingerprint prints, sorted by name. None carries UNIQUE, so a key added by
// mistake would break the comparison.
const char* const IndexesOf12 =
    "IX_COMOD_CLI_12 ON CADCLIENTESCOMOD12(NUMEROCLI)\n"
    "IX_ENT_CLI_12 ON CADCLIENTESENT12(NUMEROCLI)\n"
    "IX_ITENS_VENDA_12 ON LISTAITENS12(NUMEROVENDA)\n"
    "IX_LANC_SAIDA_12 ON LISTALANCAMENTOS12(DATASAIDA)\n"
    "IX_LANC_VENDA_12 ON LISTALANCAMENTOS12(NUMEROVENDA)\n"
    "IX_PEND_VENDA_12 ON PENDENCIASCLI12(NUMEROVENDA)\n";

// Without the index numbers, which differ between sites.
std::string WithoutIds(std::string fingerprint) {
    // Works in two passes: the first drops everything from # to the end of the line, which leaves
    // a blank before the line break, and the second takes that blank away. "(NUMEROCLI) #3"
    // becomes "(NUMEROCLI) " and then "(NUMEROCLI)".
    std::string out;
    bool skipping = false;
    for (char c : fingerprint) {
        if (c == '#') skipping = true;
        if (c == '\n') skipping = false;
        if (!skipping) out += c;
    }
    std::string cleaned;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (!(out[i] == ' ' && i + 1 < out.size() && out[i + 1] == '\n')) cleaned += out[i];
    return cleaned;
}

TEST_F(DataModuleTest, OldSiteGetsItsIndexesOnceAndTheSearchesUseThem) {
    CreateDatabases();
    // A site made before the indexes, with rows in its tables.
    WriteEmbeddedConfig();
    // This start makes complete tables; dropping the six indexes afterwards leaves the same tables
    // an older site would have.
    Start();
    for (const char* index : {"IX_COMOD_CLI_12", "IX_ENT_CLI_12", "IX_ITENS_VENDA_12", "IX_LANC_SAIDA_12",
                              "IX_LANC_VENDA_12", "IX_PEND_VENDA_12"})
        testbed::RunIsql(Working(), std::string("DROP INDEX ") + index + ";");
    testbed::RunIsql(Working(), "INSERT INTO ListaItens12 (numerovenda, numerolanc) VALUES (1, 1);\n"
                                "INSERT INTO ListaItens12 (numerovenda, numerolanc) VALUES (1, 1);");
    // Makes sure that nothing is left before the next start, so the indexes found later can only
    // come from it. The two equal rows just inserted would make a unique index fail to build.
    ASSERT_EQ(IndexFingerprint(Working()), "");
    const std::string tables = SchemaFingerprint(Working());

    Start();
    EXPECT_EQ(WithoutIds(IndexFingerprint(Working())), IndexesOf12);
    EXPECT_EQ(SchemaFingerprint(Working()), tables) << "only indexes may be added";
    const std::string once = IndexFingerprint(Working());
    Start();
    EXPECT_EQ(IndexFingerprint(Working()), once);
    // Twin rows stay possible: no key came with the index.
    testbed::RunIsql(Working(), "INSERT INTO ListaItens12 (numerovenda, numerolanc) VALUES (1, 1);");

    // The purge's deletes and the keyless update of a posted edit, as the
    // engine plans them.
    const std::string plans = testbed::RunIsql(
        Working(),
        "SET PLANONLY ON;\n"
        "DELETE FROM listaitens12 WHERE (numerovenda) = 1;\n"
        "DELETE FROM pendenciascli12 WHERE (numerovenda) = 1;\n"
        "DELETE FROM listalancamentos12 WHERE (datasaida) = DATE '2022-03-05';\n"
        "UPDATE ListaLancamentos12 SET contato = 'x' WHERE numerocli = 1 AND numerovenda = 1001 AND"
        " datasaida = DATE '2022-03-05' AND dataemissao IS NULL AND contato IS NULL AND observacoes IS NULL AND"
        " formapagto IS NULL AND liberado = 'N';\n"
        "UPDATE CadClientesEnt12 SET nome = 'x' WHERE numerocli = 1 AND nome = 'y';\n"
        "UPDATE CadClientesComod12 SET marca = 'x' WHERE numerocli = 1 AND marca = 'y';\n");
    // With PLANONLY isql prints the plans and runs nothing. IX_LANC_VENDA_12 is looked for by name
    // alone, because that update filters on two indexed columns and the engine may list both
    // indexes in one plan.
    for (const char* used : {"LISTAITENS12 INDEX (IX_ITENS_VENDA_12)", "PENDENCIASCLI12 INDEX (IX_PEND_VENDA_12)",
                             "LISTALANCAMENTOS12 INDEX (IX_LANC_SAIDA_12)", "IX_LANC_VENDA_12",
                             "CADCLIENTESENT12 INDEX (IX_ENT_CLI_12)", "CADCLIENTESCOMOD12 INDEX (IX_COMOD_CLI_12)"})
        EXPECT_NE(plans.find(used), std::string::npos) << used << " not in:\n" << plans;
    // NATURAL is Firebird's word for reading a whole table, so it may not occur in any of these
    // plans.
    EXPECT_EQ(plans.find("NATURAL"), std::string::npos) << plans;
}

// What decides is whether data would be lost: the empty PendenciasCli12 is replaced by a full
// table, while ListaItens12 keeps its single column and its row 77. The start reports no error for
// the table it leaves alone.
TEST_F(DataModuleTest, UnusableTableIsMadeAgainUnlessItHoldsRows) {
    CreateDatabases();
    // Both lack most of their columns; only the items table holds a row.
    testbed::RunIsql(Working(), "CREATE TABLE PendenciasCli12 (NumeroVenda INTEGER);\n"
                                "CREATE TABLE ListaItens12 (numerovenda INTEGER);\nCOMMIT;\n"
                                "INSERT INTO ListaItens12 VALUES (77);");
    WriteEmbeddedConfig();
    Start();
    EXPECT_EQ(Columns("PendenciasCli12"), (std::vector<std::string>{"NUMEROVENDA", "NUMEROCLI", "DATAEMISSAO",
                                                                    "QTDEITENS", "VALORFAT", "VALORPAGTO", "SALDO"}));
    EXPECT_EQ(Columns("ListaItens12"), (std::vector<std::string>{"NUMEROVENDA"}));
    EXPECT_NE(testbed::RunIsql(Working(), "SELECT numerovenda FROM ListaItens12;").find("77"), std::string::npos);
}

TEST_F(DataModuleTest, SiteMadeBeforeTheLocksGetsItsLockTable) {
    CreateDatabases();
    // The helper that makes the working database includes the lock table, so it is dropped here.
    // The start needs it before it can take a lock, and so has to make it first.
    testbed::RunIsql(Working(), "DROP TABLE QuivoraTravas;");
    WriteEmbeddedConfig();
    Start();
    EXPECT_EQ(Columns("QuivoraTravas"), (std::vector<std::string>{"NOME"}));
    EXPECT_EQ(Columns("ListaLancamentos12"), SalesListColumns);
}

// The first module stays alive for the whole test, because its lock lasts as long as it does. The
// short timeout turns the second module's wait into an error.
TEST_F(DataModuleTest, SecondModuleOfTheSameSellerWaitsForTheFirst) {
    CreateDatabases();
    WriteEmbeddedConfig();
    setenv("QUIVORA_LOCK_TIMEOUT", "1", 1);
    TMD first;
    first.DataModuleCreate();
    EXPECT_TRUE(first.LockSeller());
    {
        TMD second;
        try {
            second.DataModuleCreate();
            ADD_FAILURE() << "the second run got the seller's lock";
        } catch (const db::LockTimeout& e) {
            EXPECT_NE(std::string(e.what()).find("O vendedor 12 "), std::string::npos) << e.what();
        }
        // After the failed creation the answer must stay false; trying for the lock again here
        // could let the action run without the upkeep done.
        EXPECT_FALSE(second.LockSeller()) << "the action would run";
    }
    {
        // Another seller only waits for the schema check.
        SetRunParameter("13|05/03/2022|INSERT");
        TMD other;
        EXPECT_NO_THROW(other.DataModuleCreate());
        EXPECT_TRUE(other.LockSeller());
        SetRunParameter("12|05/03/2022|INSERT");
    }
    // TearDown doesn't clear this variable, so the test has to; left set, it would shorten the
    // waits of later tests.
    unsetenv("QUIVORA_LOCK_TIMEOUT");
}

TEST_F(DataModuleTest, SellerCodeDecidesWhichTablesAreKept) {
    struct Case {
        const char* runParameter;
        std::string salesList;  // empty: no table may be touched
    };
    for (const Case& c : {Case{"", "LISTALANCAMENTOS"}, Case{"|05/03/2022|INSERT", "LISTALANCAMENTOS"},
                          Case{"A1_b|05/03/2022|INSERT", "LISTALANCAMENTOSA1_B"},
                          Case{"12;x|05/03/2022|DELETE", ""}, Case{"+12|05/03/2022|INSERT", ""},
                          Case{"1 2|05/03/2022|INSERT", ""}}) {
        SCOPED_TRACE(c.runParameter);
        // Every code gets its own databases, so tables made for one cannot pass for those of
        // another. The configuration file stays where SetUp named it and is rewritten to point to
        // the new folder.
        folder_ = testbed::ScratchDir();
        CreateDatabases();
        WriteEmbeddedConfig();
        const std::string before = SchemaFingerprint(Working());
        SetRunParameter(c.runParameter);
        // For a code that cannot name a table the start neither throws nor changes the schema. An
        // empty code is accepted and keeps tables without a suffix.
        Start();
        if (c.salesList.empty()) {
            EXPECT_EQ(SchemaFingerprint(Working()), before);
        } else {
            EXPECT_EQ(Columns(c.salesList), SalesListColumns);
        }
    }
}

// Firebird keeps tables, views and procedures in one name space, so the sales list cannot be
// created while something else holds its name. The upkeep must still finish the other four tables
// before the error comes out, and the lock then refuses the action.
TEST_F(DataModuleTest, NameHeldByAViewOrProcedureLeavesTheOtherFourMadeAndShowsTheColumnStatementsError) {
    struct Case {
        const char* holder;
        const char* sql;
    };
    const std::vector<Case> cases = {
        {"view", "CREATE VIEW ListaLancamentos14 (numerocli) AS SELECT 1 FROM RDB$DATABASE;"},
        {"procedure",
         "SET TERM ^ ;\nCREATE PROCEDURE ListaLancamentos14 RETURNS (x INTEGER) AS BEGIN x = 1; SUSPEND; END^\n"
         "SET TERM ; ^"},
    };
    SetRunParameter("14|05/03/2022|INSERT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        folder_ = testbed::ScratchDir();
        CreateDatabases();
        testbed::RunIsql(Working(), c.sql);
        WriteEmbeddedConfig();
        TMD md;
        try {
            md.DataModuleCreate();
            ADD_FAILURE() << "no error";
        } catch (const base::Error& e) {
            // The statement that adds formapagto to the sales list names it;
            // the engine's message says the statement failed on it.
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("SQL Error: ", 0), 0u) << message;
            EXPECT_NE(message.find("ALTER TABLE LISTALANCAMENTOS14"), std::string::npos) << message;
        }
        for (const char* table : {"ListaItens14", "CadClientesEnt14", "CadClientesComod14", "PendenciasCli14"})
            EXPECT_FALSE(Columns(table).empty()) << table << " was not made";
        EXPECT_FALSE(md.LockSeller()) << "the action would run on tables not in shape";
        EXPECT_NE(IndexFingerprint(Working()).find("IX_ITENS_VENDA_14 ON LISTAITENS14"), std::string::npos)
            << "a table made is indexed as well";
    }
}

// What the upkeep and the locks decide by: the engine's codes read into a
// category, and the SQLSTATE beside them.
TEST_F(DataModuleTest, DatabaseErrorsTellTheirCategoryAndSqlState) {
    CreateDatabases();
    testbed::RunIsql(Working(), "INSERT INTO QuivoraTravas (Nome) VALUES ('TAKEN');");
    db::Connection holder, other, nobody;
    Attach(holder, Working());
    Attach(other, Working());
    Attach(nobody, Working()).User = "NOBODY";  // embedded, any name attaches
    // Declared after its connection, so it ends before the connection does. It stays open through
    // the loop: the row it changed is held, and the DELETE below must come back as a conflict,
    // since a statement that waited for it would never return.
    const auto holding = holder.Attached().SideTransaction();  // never committed
    holding->ExecuteImmediate("UPDATE QuivoraTravas SET Nome = 'HELD' WHERE Nome = 'TAKEN'");
    struct Case {
        const char* statement;
        db::ErrorCategory category;
        const char* sqlState;
        // Null stands for the ordinary second connection. Only the last case sets it, to run as a
        // user without rights on the table.
        db::Connection* by = nullptr;
    };
    const std::vector<Case> cases = {
        {"SELECT x FROM NoSuchTable", db::ErrorCategory::ObjectUnusable, "42S02"},
        {"SELECT NoSuchColumn FROM QuivoraTravas", db::ErrorCategory::ObjectUnusable, "42S22"},
        {"INSERT INTO QuivoraTravas (Nome) VALUES ('TAKEN')", db::ErrorCategory::Duplicate, "23000"},
        {"DELETE FROM QuivoraTravas WHERE Nome = 'TAKEN'", db::ErrorCategory::Conflict, "40001"},
        {"INSERT INTO QuivoraTravas (Nome) VALUES (CAST('x' AS INTEGER))", db::ErrorCategory::Other, "22018"},
        {"DELETE FROM QuivoraTravas", db::ErrorCategory::Fault, "28000", &nobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        try {
            (c.by ? *c.by : other).RunInOneTransaction({c.statement});
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.Category(), c.category) << e.what();
            // The category is what callers act on. The SQLSTATE is compared as well because
            // different errors share a category: an unknown table (42S02) and an unknown column
            // (42S22) are both ObjectUnusable.
            EXPECT_EQ(e.SqlState(), c.sqlState) << e.what();
        }
    }
}

// A second attachment of the working database is made to look at its
// tables; it must be made as the first one was, not with defaults.
TEST_F(DataModuleTest, TablesAreLookedAtWithEveryOneOfTheWorkingConnectionsSettings) {
    CreateDatabases();
    WriteEmbeddedConfig();
    TMD md;
    md.DataModuleCreate();
    // With a table missing, the upkeep has a reason to work. A setting lost on the second
    // attachment would let it look with defaults and make the table, which the last check would
    // show.
    md.ZConnection2.RunInOneTransaction({"DROP TABLE CadClientesComod12"});
    // Not used by the attachment already made; only a new one can show it.
    md.ZConnection2.ClientCodepage = "NO_SUCH_CHARSET";
    try {
        // Called directly because a new DataModuleCreate would read the settings again and replace
        // the character set just changed.
        KeepWorkingSchema(md);
        ADD_FAILURE() << "the tables were looked at with another character set";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("NO_SUCH_CHARSET"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Columns("CadClientesComod12").empty()) << "nothing is made before the tables were looked at";
}

// A complete site is only read: a run of it goes on while another run holds
// the schema lock, and the next change still waits for it.
TEST_F(DataModuleTest, CompleteSiteDoesNotWaitForTheSchemaLock) {
    CreateDatabases();
    WriteEmbeddedConfig();
    Start();
    // A timeout of 0 means no waiting, so any attempt to take the held schema lock fails at once
    // and the test doesn't depend on timing.
    setenv("QUIVORA_LOCK_TIMEOUT", "0", 1);
    {
        db::Connection holder;
        // The lock is declared after the connection it lives on and is therefore released first,
        // at the end of the block. Only then can the last Start take it.
        const std::unique_ptr<db::NamedLock> schemaLock = LockSchema(Attach(holder, Working()));
        {
            // This block ends the module before the next one starts. Both are seller 12, so if it
            // were still alive the timeout below could come from the seller's lock and prove
            // nothing about the schema lock.
            TMD complete;
            EXPECT_NO_THROW(complete.DataModuleCreate());
        }
        // One index missing is a change: it waits, and here gives up.
        holder.RunInOneTransaction({"DROP INDEX IX_PEND_VENDA_12"});
        TMD incomplete;
        EXPECT_THROW(incomplete.DataModuleCreate(), db::LockTimeout);
    }
    unsetenv("QUIVORA_LOCK_TIMEOUT");
    // With the lock released, the start that had to give up now succeeds and puts back the dropped
    // index, which shows that the refused attempt left nothing broken.
    Start();
    EXPECT_EQ(WithoutIds(IndexFingerprint(Working())), IndexesOf12);
}

}  // namespace
