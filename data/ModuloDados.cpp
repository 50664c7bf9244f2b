#include "data/ModuloDados.h"

#include <cstdlib>

#include "common/Comum.h"
#include "data/ConnectWait.h"
#include "data/IniFile.h"
#include "data/RunLocks.h"
#include "data/WorkingSchema.h"
#include "base/Error.h"
#include "db/client/DatabaseError.h"
#include "db/sql/PageInventory.h"

TMD* MD = nullptr;

db::WriteTally& RunWrites() {
    // Outlives the module: the run log is written after the module is gone.
    static db::WriteTally tally;
    return tally;
}

namespace {

const char* const ConnectionError = "Erro de conexão com o banco de dados! ";

std::string Setting(const char* variable, const char* defaultValue) {
    const char* value = std::getenv(variable);
    return value ? value : defaultValue;
}

// The login is configured through Firebird's own variables, so the password
// is never written into a file of ours.
void ApplyLogin(db::Connection& connection) {
    connection.User = Setting("ISC_USER", "SYSDBA");
    connection.Password = Setting("ISC_PASSWORD", "kqtzvw83");
}

// Everything up to and including the last "\", ":" or "/". The "/" is ours:
// without it a Linux path, or a Windows path written with "/", would place
// the working database in the current folder instead of beside the source.
std::string FolderPart(const std::string& path) {
    const auto last = path.find_last_of("\\:/");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// A failed step is reported with the database it was meant for; the cause
// keeps its own message.
template <typename Steps>
void ConnectGuarded(db::Connection& connection, Steps steps) {
    try {
        steps();
    } catch (const base::Error& cause) {
        throw base::Error(ConnectionError + connection.Database + " - " + cause.what());
    }
}

void Configure(db::Connection& connection, const std::string& database, const IniFile& config) {
    connection.Database = database;
    connection.LibraryLocation = config.ReadString("FireBird", "LibraryLocation", "");
    connection.HostName = config.ReadString("FireBird", "HostName", "");
    // Off unless asked for: while a compressed attachment of ours is open,
    // a Firebird 4.0 server drops other clients' connections now and then,
    // and other users of the server would pay for our fewer packets.
    connection.WireCompression = Setting("QUIVORA_WIRE_COMPRESSION", "0") == std::string("1");
}

}  // namespace

std::string ConfigurationPath() {
    if (const char* path = std::getenv("QUIVORA_CONFIG")) return path;
#ifdef _WIN32
    return "C:\\Darvex\\ConnectionDefs_Darvex.ini";
#else
    return "/etc/darvex/ConnectionDefs_Darvex.ini";
#endif
}

TMD::TMD()
    : QyStatusLista(ZConnection2),
      QyStatusListaID(QyStatusLista.DeclareField("ID", db::FieldKind::Integer)),
      QyStatusListaIDVENDEDOR(QyStatusLista.DeclareField("IDVENDEDOR", db::FieldKind::Integer)),
      QyStatusListaDATASAIDA(QyStatusLista.DeclareField("DATASAIDA", db::FieldKind::Date)),
      QyStatusListaLISTAFINALIZADA(QyStatusLista.DeclareField("LISTAFINALIZADA", db::FieldKind::Text, 1)),
      Query1(ZConnection1),
      Query2(ZConnection1),
      QyStatusListaHORAINICIO(QyStatusLista.DeclareField("HORAINICIO", db::FieldKind::Time)),
      QyStatusListaHORAFIM(QyStatusLista.DeclareField("HORAFIM", db::FieldKind::Time)),
      Query3(ZConnection1),
      Table3_TMP(ZConnection2),
      Query1_TMP(ZConnection2),
      Query2_TMP(ZConnection2),
      Query3_TMP(ZConnection2),
      QyCadClientes(ZConnection1),
      QyCadClientesEnt(ZConnection1),
      Table2_TMP(ZConnection2),
      Query4(ZConnection1) {
    for (db::Connection* connection : {&ZConnection1, &ZConnection2}) ApplyLogin(*connection);
    ZConnection2.CountWritesIn(RunWrites());
    QyStatusListaID.Key = true;
    QyStatusListaID.ReadOnly = true;
    QyStatusLista.SqlAdd("select * from StatusLista");
}

void TMD::DataModuleCreate() {
    const std::string path = ConfigurationPath();
    if (!FileExists(path)) {
        missingConfiguration_ = path;
        return;
    }
    // Whatever fails from here on (a connection, the seller's lock, the
    // upkeep of the tables) has been shown, and the action must not write
    // into tables that could not be put in shape, or into a database that
    // has just reported a fault.
    try {
        ConnectAndKeep(path);
    } catch (...) {
        startFailed_ = true;
        throw;
    }
}

void TMD::ConnectAndKeep(const std::string& path) {
    {
        const IniFile config(path);
        const std::string database = config.ReadString("FireBird", "Database", "");
        // Both connections take the configured settings before either
        // connects: whatever attaches later, on either one, goes where the
        // configuration says and never to the settings from creation, whose
        // error would name a cause that is not the cause.
        Configure(ZConnection1, database, config);
        Configure(ZConnection2, FolderPart(database) + "Quivora.FDB", config);

        ConnectGuarded(ZConnection1, [&] {
            // The client's own word for an empty name says nothing of where
            // it came from.
            if (database.empty())
                throw base::Error("A chave Database da seção [FireBird] está vazia ou ausente em " + path);
            ZConnection1.Disconnect();
            ConnectWhenFree(ZConnection1);
        });
        ConnectGuarded(ZConnection2, [&] {
            ZConnection2.Disconnect();
            ConnectWhenFree(ZConnection2);
        });
    }
    // Before the upkeep: a second run of the seller waits here until the
    // first has ended, and then finds its tables as the first left them.
    if (IsTableNameSafe(SellerCode())) {
        // The lock table, the seller's tables and their indexes in one look.
        // The seller's tables may change only under the seller's lock, yet
        // as they are looked at before it, a run that made them meanwhile
        // has left them whole, never less.
        const CatalogueSight sight = ReadSchemaSight(*this, {LockTableName});
        TakeSellerLock(sight);
        KeepWorkingSchema(*this, &sight);
    } else {
        KeepWorkingSchema(*this);
    }
}

void TMD::TakeSellerLock(const CatalogueSight& sight) {
    EnsureLockTable(Query1_TMP, sight);
    sellerLock_ = ::LockSeller(ZConnection2, SellerCode());
}

bool TMD::LockSeller() {
    // Start-up has reported why it could not go on: a connection, the
    // seller's lock or the upkeep of the tables (with the lock held).
    // Trying again could only repeat that report, or write into tables not
    // in shape.
    if (startFailed_) return false;
    if (sellerLock_) return true;
    // No configuration file: nothing was connected at start, and the action
    // reports its own first failure, a bad field or the connection.
    if (!ZConnection2.Connected()) return true;
    TakeSellerLock(ReadSchemaSight(*this, {LockTableName}));
    return true;
}

void TMD::CloseWorkingDatabase() {
    try {
        ZConnection2.Disconnect();
    } catch (...) {
        sellerLock_.reset();
        throw;
    }
    sellerLock_.reset();
}

void TMD::CloseSourceDatabase() { ZConnection1.Disconnect(); }

void TMD::VerifyAfterFailedIo() {
    std::string refused;
    const auto verify = [&refused](const db::Connection& connection) {
        try {
            db::MendPageInventory(connection);
        } catch (const base::Error& error) {
            if (!refused.empty()) refused += "\n";
            refused += "O banco de dados " + connection.Database +
                       " não pôde ser verificado depois da falha de leitura ou gravação; verifique-o com "
                       "gfix -v -full antes de usá-lo de novo - " + error.what();
        }
    };
    if (db::WriteMayHaveFailed(ZConnection2)) verify(ZConnection2);
    // The source is only read: a read that failed there changed nothing,
    // and the other programs that use it would mostly keep the validation
    // from running at all.
    if (db::WriteFailed(ZConnection1)) verify(ZConnection1);
    if (!refused.empty()) throw base::Error(refused);
}
