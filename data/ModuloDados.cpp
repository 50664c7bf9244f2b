#include "data/ModuloDados.h"

#include <cstdlib>

#include "common/Comum.h"
#include "data/IniFile.h"
#include "data/RunLocks.h"
#include "data/WorkingSchema.h"
#include "base/Error.h"

TMD* MD = nullptr;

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
    QyStatusListaID.Key = true;
    QyStatusListaID.ReadOnly = true;
    QyStatusLista.SqlAdd("select * from StatusLista");
}

void TMD::DataModuleCreate() {
    const std::string path = ConfigurationPath();
    if (!FileExists(path)) return;
    {
        const IniFile config(path);

        ConnectGuarded(ZConnection1, [&] {
            ZConnection1.Disconnect();
            ZConnection1.Database = config.ReadString("FireBird", "Database", "");
            ZConnection1.LibraryLocation = config.ReadString("FireBird", "LibraryLocation", "");
            ZConnection1.HostName = config.ReadString("FireBird", "HostName", "");
            ZConnection1.Connect();
        });

        ConnectGuarded(ZConnection2, [&] {
            ZConnection2.Disconnect();
            ZConnection2.Database = FolderPart(config.ReadString("FireBird", "Database", "")) + "Quivora.FDB";
            ZConnection2.LibraryLocation = config.ReadString("FireBird", "LibraryLocation", "");
            ZConnection2.HostName = config.ReadString("FireBird", "HostName", "");
            ZConnection2.Connect();
        });
    }
    // Before the upkeep: a second run of the seller waits here until the
    // first has ended, and then finds its tables as the first left them.
    if (IsTableNameSafe(SellerCode())) TakeSellerLock();
    KeepWorkingSchema(*this);
}

void TMD::TakeSellerLock() {
    EnsureLockTable(Query1_TMP);
    try {
        sellerLock_ = ::LockSeller(ZConnection2, SellerCode());
    } catch (const db::LockTimeout&) {
        sellerLockRefused_ = true;
        throw;
    }
}

bool TMD::LockSeller() {
    if (sellerLock_) return true;
    if (sellerLockRefused_) return false;
    // Start-up never reached the working database (no configuration, a failed
    // connection): the action then reports its own first failure, a bad field
    // or the connection, as it always has.
    if (!ZConnection2.Connected()) return true;
    TakeSellerLock();
    return true;
}
