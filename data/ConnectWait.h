#pragma once
// Connecting to a database file that another process has open with its own
// embedded engine: the engine lets one process at a time have the file, so
// a second run started beside the first waits for it, as runs through a
// server wait for their seller, instead of failing with an I/O error that
// reads like a broken disk.
namespace db {
class Connection;
}

// Connects; while the file is held so, waits (told as a run wait) up to the
// run lock's time-out, then raises a message naming that cause. Any other
// failure is raised at once.
void ConnectWhenFree(db::Connection& connection);
