#pragma once
// The test bed under the names the integration tests of the upper layers use.
#include <string>

#include "TestBed.h"

// ISC_USER / ISC_PASSWORD, with the defaults applied when they are unset.
inline std::string TestUser() { return testbed::User(); }
inline std::string TestPassword() { return testbed::Password(); }

// A LATIN1 database at path made from sql (isql-fb syntax, may be empty).
inline void CreateDatabase(const std::string& path, const std::string& sql) { testbed::CreateDatabase(path, sql); }

// Runs sql (isql-fb syntax) in an existing database file.
inline void ExecuteSql(const std::string& database, const std::string& sql) { testbed::RunIsql(database, sql); }

// <folder>/Quivora.FDB made from the project's sql/Quivora.sql.
void CreateWorkingDatabase(const std::string& folder);

inline bool ServerRunning() { return testbed::ServerReachable(); }
inline std::string ServerLocator(const std::string& path) { return testbed::ServerLocator(path); }

// An empty folder for the running test, the same path for the same name
// within one test; it stays after the test for inspection. The server (user
// firebird) may use the databases inside.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
