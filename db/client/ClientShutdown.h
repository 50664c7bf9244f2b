#pragma once
// The end of the process's use of the Firebird client, with no Firebird
// header: main calls it, and no layer above db/ may see the client's API.

namespace db {

// Shuts down every client library loaded, the embedded engine's threads and
// plugins with it, once the last connection is gone. Left to the client's
// own exit code, the engine's plugins are unloaded while its threads may
// still run, and such a thread then crashes the process on its way out.
// No library may be used afterwards; failures are not told (the run's
// outcome is decided by then).
void ShutDownClients() noexcept;

}  // namespace db
