#pragma once
// The Firebird test bed shared by every integration test: a scratch folder
// per test, database files made from SQL text, the credentials, and the
// local server when it runs.
#include <gtest/gtest.h>

#include <optional>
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
// The same as an assertion, for a test that goes through the server: without
// one it fails, naming the fixture that starts it, rather than pass unseen.
testing::AssertionResult ServerAnswers();
// The locator of a database file through the local server.
std::string ServerLocator(const std::string& path);

// A site's configuration file as the tests write it: [FireBird] with the keys
// that are set, in this order, and [Quivora] LogFile when it is set. A key
// set to "" is written empty; one left unset is not written at all.
struct Config {
    std::optional<std::string> database = std::nullopt;
    std::optional<std::string> hostName = std::nullopt;
    std::optional<std::string> libraryLocation = std::nullopt;
    std::optional<std::string> logFile = std::nullopt;

    Config WithLogFile(std::string file) const {
        Config c = *this;
        c.logFile = std::move(file);
        return c;
    }
};
std::string ConfigText(const Config& config);
void WriteConfig(const std::string& path, const Config& config);

// The repository's root folder (for sql/ and scripts/).
std::string SourceRoot();

// <folder>/Quivora.FDB made from the project's sql/Quivora.sql.
void CreateWorkingDatabase(const std::string& folder);

}  // namespace testbed
