#pragma once
// An end-to-end test bed: a scratch folder holding a fresh sample source
// database (VENDAS.FDB), a fresh working database (Quivora.FDB) and a
// configuration file for them, the real executable run headless against it,
// and SQL on either database while the program is not running.
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

#include "TestBed.h"

namespace db {
class Connection;
}

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string errorText;  // what the headless error box wrote
};

// One row as text: each value read as text, NULL as "<null>".
using Row = std::vector<std::string>;
inline const char* const Null = "<null>";

// Starts argv[0] with the test's environment, extraEnv ("NAME=value")
// replacing what it names; standard input and output on /dev/null, standard
// error into errFile. The caller reaps it.
pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::string& errFile);

enum class Engine { Embedded, Server };

// A case's engine as a word, in its test name and where GoogleTest prints
// the parameter (it would print the enum's bytes).
inline const char* EngineName(Engine engine) { return engine == Engine::Server ? "Server" : "Embedded"; }
inline void PrintTo(Engine engine, std::ostream* os) { *os << EngineName(engine); }

class Workspace {
public:
    explicit Workspace(Engine engine = Engine::Embedded);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& Folder() const { return folder_; }

    // Replaces the source database by a fresh copy of the sample.
    void RecreateSource();

    // extraEnv ("NAME=value") replaces what the test's own environment says.
    RunResult Run(const std::string& runParameter, const std::vector<std::string>& extraEnv = {}) const;

    // The configuration file the program reads, and its keys and text as made.
    std::string ConfigPath() const;
    testbed::Config Config() const;
    std::string ConfigText() const { return testbed::ConfigText(Config()); }
    void WriteConfigText(const std::string& text) const;
    void WriteConfig(const testbed::Config& config) const { testbed::WriteConfig(ConfigPath(), config); }

    void ExecSource(const std::string& sql) const;
    void ExecWorking(const std::string& sql) const;
    // Rows of a query on the working database; columns are read by name.
    std::vector<Row> QueryWorking(const std::string& sql, const std::vector<std::string>& columns) const;
    // The single value of a query whose column is named V, as text.
    std::string ValueWorking(const std::string& sql) const;
    // The same read as a floating-point number.
    double FloatWorking(const std::string& sql) const;

    // Sets connection to attach one of the folder's files (VENDAS.FDB,
    // Quivora.FDB) with the program's engine and login; not connected yet.
    void Attach(db::Connection& connection, const std::string& file) const;

private:
    void Exec(const std::string& file, const std::string& sql) const;

    Engine engine_;
    std::string folder_;
};

}  // namespace e2e
