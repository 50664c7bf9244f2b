#pragma once
// The Firebird test bed shared by every integration test: a scratch folder
// per test, database files made from SQL text, the credentials, and the
// local server when it runs.
#include <string>

namespace testbed {

// ISC_USER / ISC_PASSWORD, set to "SYSDBA" / "kqtzvw83" when missing.
void EnsureCredentials();
std::string User();
std::string Password();

// A new empty folder for the running test, under /tmp/quivora-tests, that
// the server (user firebird) may read and write as well.
std::string ScratchDir();

// Creates a LATIN1 database file at path through the embedded engine and
// runs sql (isql-fb syntax) in it. Raises std::runtime_error with isql-fb's
// output when anything fails. The file is left usable by the server.
void CreateDatabase(const std::string& path, const std::string& sql);

// Runs sql (isql-fb syntax) in an existing database; returns isql-fb's output.
std::string RunIsql(const std::string& database, const std::string& sql);

// Whether something answers on localhost:3050.
bool ServerReachable();
// The locator of a database file through the local server.
std::string ServerLocator(const std::string& path);

// The repository's root folder (for sql/ and scripts/).
std::string SourceRoot();

// <folder>/Quivora.FDB made from the project's sql/Quivora.sql.
void CreateWorkingDatabase(const std::string& folder);

}  // namespace testbed
