/*
 * Builds a scratch folder with two fresh databases and a configuration file, runs programs against
 * it, and reads or changes the databases between runs. The constructor does the whole set-up
 * through scripts, so a constructed object is ready for its first run. Scripts and runs share one
 * path: a child process is started, polled until it ends, and its standard error is read back from
 * a file in the folder. Each SQL call makes its own local connection, so none is left over when
 * the next run starts. The engine chosen at construction decides the host name and the file
 * permissions.
 */
#include "Workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "TestBed.h"
#include "db/sql/Connection.h"
#include "db/dataset/Query.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace e2e {

namespace {

const char* const SourceFile = "VENDAS.FDB";
const char* const WorkingFile = "Quivora.FDB";
// Holds for each child separately, set-up scripts included.
constexpr auto RunTimeout = std::chrono::seconds(180);

// A shell-free command run to its end.
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& errFile) {
    // The steady clock keeps the deadline right if the system time is changed during a run.
    const pid_t pid = StartProcess(argv, extraEnv, errFile);
    const auto deadline = std::chrono::steady_clock::now() + RunTimeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child is still reaped, so no zombie stays behind after the throw.
            waitpid(pid, &status, 0);
            throw std::runtime_error(argv[0] + " did not end within the time-out");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Exit code 1 comes back as 1; an end by signal 11 comes back as 128 + 11 = 139, so a crash
    // never reads as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script gets the folder as its only argument. Its standard output is discarded, so the error
// thrown here can quote only what it wrote to standard error.
void RunScript(const std::string& script, const std::string& folder) {
    const std::string log = folder + "/script.log";
    const int code = Spawn({std::string(QUIVORA_SOURCE_DIR) + "/scripts/" + script, folder}, {}, log);
    if (code != 0) throw std::runtime_error(script + " failed: " + ReadFile(log));
}

// A query dataset with its statement given at once.
class Statement {
public:
    Statement(db::Connection& connection, const std::string& sql) : query_(connection) { query_.SqlAdd(sql); }
    db::Query& operator*() { return query_; }
    db::Query* operator->() { return &query_; }

private:
    db::Query query_;
};

}  // namespace

// Arguments go to the program as they are, no shell between.
pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                   const std::string& errFile) {
    std::vector<std::string> env;
    const auto overridden = [&](const char* entry) {
        for (const std::string& extra : extraEnv) {
            // The compared length includes the '=', so "HOME=/x" replaces HOME but not HOMEPAGE.
            // Each extra entry must contain one: without it the length becomes 0 and every
            // inherited entry counts as replaced.
            const std::size_t name = extra.find('=') + 1;
            if (std::strncmp(entry, extra.c_str(), name) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) env.emplace_back(*e);
    for (const std::string& extra : extraEnv) env.push_back(extra);
    // These arrays only borrow the strings of argv and env, which must not change before execve.
    // They are built before the fork, so the child has no memory to allocate.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(err, 2);
        // execve does no PATH search, so argv[0] must be a path. It returns only on failure, and
        // _exit then ends the child without flushing stdio buffers copied from the test or running
        // its exit handlers.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

Workspace::Workspace(Engine engine) : engine_(engine) {
    folder_ = testbed::ScratchDir();
    RunScript("create-sample-source", folder_);
    RunScript("create-working-db", folder_);

    WriteConfig(Config());
    if (engine_ == Engine::Server) {
        // The server runs as its own user: it must reach the folder and the files.
        chmod(folder_.c_str(), 0777);
        // Must follow the scripts, as the files do not exist before them.
        chmod((folder_ + "/" + SourceFile).c_str(), 0666);
        chmod((folder_ + "/" + WorkingFile).c_str(), 0666);
    }
}

Workspace::~Workspace() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

void Workspace::RecreateSource() {
    RunScript("create-sample-source", folder_);
    // The fresh file does not keep the mode set at construction.
    if (engine_ == Engine::Server) chmod((folder_ + "/" + SourceFile).c_str(), 0666);
}

RunResult Workspace::Run(const std::string& runParameter, const std::vector<std::string>& extraEnv) const {
    const std::string errFile = folder_ + "/quivora.stderr";
    // The first of two entries of one name is the one the program reads.
    std::vector<std::string> env = extraEnv;
    env.insert(env.end(), {"QUIVORA_HEADLESS=1", "QUIVORA_CONFIG=" + ConfigPath()});
    RunResult result;
    result.exitCode = Spawn({QUIVORA_EXE, runParameter}, env, errFile);
    // The file is truncated at each start, so the text belongs to this run alone.
    result.errorText = ReadFile(errFile);
    return result;
}

std::string Workspace::ConfigPath() const { return folder_ + "/ConnectionDefs_Darvex.ini"; }

testbed::Config Workspace::Config() const {
    return {.database = folder_ + "/" + SourceFile,
            .hostName = engine_ == Engine::Server ? "localhost" : "",
            .libraryLocation = ""};
}

// The temporary stream closes at the end of the statement, so the text is on disk before a run can
// read it.
void Workspace::WriteConfigText(const std::string& text) const { std::ofstream(ConfigPath()) << text; }

// The same engine and login as the program: through the server when the
// program goes through it, since a file the server holds cannot be opened
// embedded at the same time.
void Workspace::Attach(db::Connection& connection, const std::string& file) const {
    connection.HostName = engine_ == Engine::Server ? "localhost" : "";
    connection.Database = folder_ + "/" + file;
    connection.User = testbed::User();
    connection.Password = testbed::Password();
}

void Workspace::Exec(const std::string& file, const std::string& sql) const {
    db::Connection connection;
    Attach(connection, file);
    // Declared after the connection it refers to, so it is destroyed first.
    Statement statement(connection, sql);
    statement->ExecSql();
}

void Workspace::ExecSource(const std::string& sql) const { Exec(SourceFile, sql); }
void Workspace::ExecWorking(const std::string& sql) const { Exec(WorkingFile, sql); }

std::vector<Row> Workspace::QueryWorking(const std::string& sql, const std::vector<std::string>& columns) const {
    db::Connection connection;
    Attach(connection, WorkingFile);
    Statement statement(connection, sql);
    statement->Open();
    std::vector<Row> rows;
    for (; !statement->Eof(); statement->Next()) {
        Row row;
        for (const std::string& column : columns) {
            db::Field& field = statement->FieldByName(column);
            // The marker keeps NULL apart from an empty string when rows are compared.
            row.push_back(field.IsNull() ? Null : field.AsString());
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Workspace::ValueWorking(const std::string& sql) const {
    const std::vector<Row> rows = QueryWorking(sql, {"V"});
    // No row, or two, is an error in the test's query, not a value. A COUNT(*) passes even on an
    // empty table, giving "0".
    if (rows.size() != 1) throw std::runtime_error("expected one row of: " + sql);
    return rows[0][0];
}

double Workspace::FloatWorking(const std::string& sql) const {
    db::Connection connection;
    Attach(connection, WorkingFile);
    Statement statement(connection, sql);
    statement->Open();
    if (statement->RecordCount() != 1) throw std::runtime_error("expected one row of: " + sql);
    // Read without going through text, so a balance between 1e-9 and 2e-9 is not at the mercy of
    // text formatting.
    return statement->FieldByName("V").AsFloat();
}

}  // namespace e2e
