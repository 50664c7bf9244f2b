#include "db/sql/PageInventory.h"

#include <firebird/Interface.h>

#include "db/client/ClientLibrary.h"
#include "db/client/FbHandles.h"
#include "db/client/XpbBuilder.h"

namespace db {

namespace {

// The service's output, one line per call, until it says it is done: the
// repair is over only then, and the database is free again.
void WaitForTheEnd(const ClientLibrary& lib, Firebird::IService* service)
{
    const unsigned char wanted[] = {isc_info_svc_line};
    unsigned char answer[4096];
    for (;;) {
        Status st(lib);
        service->query(&st, 0, nullptr, sizeof wanted, wanted, sizeof answer, answer);
        if (answer[0] != isc_info_svc_line) return;
        const unsigned length = answer[1] | (answer[2] << 8);
        if (length == 0) return;
    }
}

}  // namespace

bool WriteMayHaveFailed(const Connection& connection)
{
    const DatabaseError* fault = connection.Faults().First();
    //   isc_io_error 335544344
    return fault != nullptr && fault->Names(isc_io_error);
}

bool WriteFailed(const Connection& connection)
{
    const DatabaseError* fault = connection.Faults().First();
    //   isc_io_write_err 335544737 "Error while trying to write to file"
    return fault != nullptr && fault->Names(isc_io_write_err);
}

namespace {

void Validate(const ConnectionSettings& settings)
{
    const ClientLibrary& lib = LoadClientLibrary(settings.LibraryLocation);
    const std::string manager =
        settings.HostName.empty() ? "service_mgr" : settings.HostName + "/" + std::to_string(settings.Port) + ":service_mgr";
    XpbBuilder attach(lib, Firebird::IXpbBuilder::SPB_ATTACH);
    attach.Tag(isc_spb_utf8_filename);
    attach.String(isc_spb_user_name, settings.User);
    attach.String(isc_spb_password, settings.Password);

    Firebird::IProvider* provider = lib.master->getDispatcher();
    Firebird::IService* raw = nullptr;
    try {
        Status st(lib, manager);
        raw = provider->attachServiceManager(&st, manager.c_str(), attach.Length(), attach.Buffer());
    } catch (...) {
        provider->release();
        throw;
    }
    provider->release();
    Owned<Firebird::IService> service(lib, raw);

    XpbBuilder start(lib, Firebird::IXpbBuilder::SPB_START);
    start.Tag(isc_action_svc_repair);
    start.String(isc_spb_dbname, settings.Database);
    start.Int(isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
    {
        Status st(lib, settings.Database);
        service->start(&st, start.Length(), start.Buffer());
    }
    WaitForTheEnd(lib, service.get());
    service.Close();
}

}  // namespace

void MendPageInventory(const ConnectionSettings& settings)
{
    // Validation that found something, mended or not, ends with an error
    // status naming what it found; a second pass tells whether anything is
    // left.
    try {
        Validate(settings);
    } catch (const DatabaseError&) {
        Validate(settings);
    }
}

}  // namespace db
