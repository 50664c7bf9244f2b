#include "db/sql/Session.h"

#include "db/client/DatabaseError.h"
#include "db/client/XpbBuilder.h"

namespace db {

namespace {

// At the attach the engine looks the connection's character set up in the
// file's catalogue. When a read of the file fails there, it says only that
// the character set is not defined, and the I/O error goes to its own log
// alone; the same words come from an engine without its character-set
// module. Every database defines the character sets the program asks for,
// so the user is told what failed before the engine's words.
DatabaseError WithCauseOfAttach(const DatabaseError& error, const std::string& database)
{
    //   isc_bad_dpb_content 335544325, isc_charset_not_found 335544509
    if (!error.Names(isc_bad_dpb_content) || !error.Names(isc_charset_not_found)) return error;
    return DatabaseError("O arquivo " + database +
                             " não pôde ser lido ao conectar: o Firebird não achou nele o conjunto de caracteres, "
                             "que todo banco define (o erro de leitura fica no firebird.log; com o arquivo bom, "
                             "falta ao Firebird o módulo fbintl). " +
                             error.what(),
                         error);
}

}  // namespace

Session::Session(const ConnectionSettings& settings, FaultLatch& faults, ConnectionCounters& counters,
                 const std::function<void(XpbBuilder&)>& more)
    : lib_(LoadClientLibrary(settings.LibraryLocation)),
      faults_(faults),
      counters_(counters),
      dialect_(static_cast<unsigned>(settings.SqlDialect))
{
    XpbBuilder dpb(lib_, Firebird::IXpbBuilder::DPB);
    // File name, user and password travel as UTF-8, the program's own text.
    dpb.Tag(isc_dpb_utf8_filename);
    dpb.String(isc_dpb_user_name, settings.User);
    dpb.String(isc_dpb_password, settings.Password);
    dpb.String(isc_dpb_lc_ctype, settings.ClientCodepage);
    dpb.Int(isc_dpb_sql_dialect, settings.SqlDialect);
    dpb.Int(isc_dpb_connect_timeout, settings.ConnectTimeout);
    // Through a server the run's rows travel in large blocks, and the
    // client sends a packet of at most 8 KB at a time: compressed, a block
    // takes a few packets instead of dozens. A server that cannot compress
    // simply does not. Only when the caller asks: some servers misbehave
    // towards their other clients while a compressed attachment is open.
    if (!settings.HostName.empty() && settings.WireCompression) dpb.String(isc_dpb_config, "WireCompression=true");
    if (more) more(dpb);

    Firebird::IProvider* provider = lib_.master->getDispatcher();
    Status st(lib_);
    Firebird::IAttachment* att = nullptr;
    try {
        att = provider->attachDatabase(&st, settings.Locator().c_str(), dpb.Length(), dpb.Buffer());
    } catch (const DatabaseError& error) {
        provider->release();
        throw WithCauseOfAttach(error, settings.Database);
    } catch (...) {
        provider->release();
        throw;
    }
    provider->release();
    attachment_ = Owned<Firebird::IAttachment>(lib_, att, &faults_);
}

void Session::End() { attachment_.Close({}, &faults_); }

void Session::EndQuietly() noexcept { attachment_.Drop(); }

}  // namespace db
