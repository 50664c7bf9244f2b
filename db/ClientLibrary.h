#pragma once
// The Firebird client library, loaded at run time and kept loaded for the
// rest of the process: the master interface and the few legacy entry points
// the error texts need.
#include <firebird/Interface.h>

#include <string>

namespace db {

struct ClientLibrary {
    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    ISC_LONG (ISC_EXPORT* sqlCode)(const ISC_STATUS*) = nullptr;
    void (ISC_EXPORT* sqlInterprete)(short, ISC_SCHAR*, short) = nullptr;
};

// location empty: the platform's standard client library. A location with a
// folder loads exactly that file; on Windows the current folder is never
// searched. Raises base::Error naming the library when it cannot be loaded or
// is not a Firebird 3 client.
const ClientLibrary& LoadClientLibrary(const std::string& location);

std::string DefaultClientLibraryName();

}  // namespace db
