#pragma once
// The Firebird client library, loaded at run time and kept loaded for the
// rest of the process: the master interface and the few legacy entry points
// the error texts need.
#include <firebird/Interface.h>

#include <mutex>
#include <string>
#include <vector>

namespace db {

struct ClientLibrary {
    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    ISC_LONG (ISC_EXPORT* sqlCode)(const ISC_STATUS*) = nullptr;
    void (ISC_EXPORT* sqlInterprete)(short, ISC_SCHAR*, short) = nullptr;
    void (ISC_EXPORT* sqlState)(char*, const ISC_STATUS*) = nullptr;

    // A cleared status for one call, and its return once the call is done.
    // Every client call reports into a status of its own, and making one
    // costs an allocation inside the library; returned ones are kept for
    // the next calls. Those still kept at exit stay with the library, which
    // is never unloaded.
    Firebird::IStatus* TakeStatus() const;
    void ReturnStatus(Firebird::IStatus* status) const;

private:
    mutable std::mutex poolLock_;
    mutable std::vector<Firebird::IStatus*> pool_;
};

// location empty: the platform's standard client library. A location with a
// folder loads exactly that file; on Windows the current folder is never
// searched. Raises base::Error naming the library when it cannot be loaded or
// is not a Firebird 3 client.
const ClientLibrary& LoadClientLibrary(const std::string& location);

std::string DefaultClientLibraryName();

}  // namespace db
