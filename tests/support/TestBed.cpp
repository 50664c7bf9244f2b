/*
 * Turns SQL text into Firebird databases for tests by writing it to a temporary script and handing
 * that to the isql-fb command-line tool. CreateDatabase and RunIsql each put their own opening
 * statement before the caller's SQL and a COMMIT after it, then share one runner and throw with
 * the tool's output on a non-zero exit code. The credentials travel through the process
 * environment, so they must be set before isql-fb starts; CreateDatabase sees to that itself. The
 * remaining functions make scratch folders, write configuration text and probe the local server.
 */
#include "TestBed.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/Locale.h"

namespace fs = std::filesystem;

namespace testbed {

namespace {

// The program sets its locale at start-up; the tests drive the layers
// without it, so the test bed does the same before any test attaches.
const bool localeSet = (base::SetProgramLocale(), true);

// Doubles each single quote so the text can stand inside an SQL string literal: a'b becomes a''b.
// The caller adds the outer quotes.
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// Wraps the text in single quotes for the shell. A quote inside has to close the string, add an
// escaped quote and reopen it: a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Runs isql-fb on a script file; output and exit code come back.
std::string RunScript(const std::string& script, int& exitCode)
{
    // The process id separates test processes running at once, and the atomic counter separates
    // calls within one process.
    static std::atomic<int> scripts{0};
    const fs::path file = fs::path("/tmp/quivora-tests") /
                          ("script-" + std::to_string(::getpid()) + "-" + std::to_string(scripts++) + ".sql");
    fs::create_directories(file.parent_path());
    {
        // The stream lives in its own block so that it is flushed and closed before isql-fb opens
        // the file.
        std::ofstream out(file);
        out << script;
    }
    // isql-fb reads statements and file names through the C library's
    // character type: without a UTF-8 one every accent is lost or refused.
    const std::string command = "LC_ALL=C.UTF-8 isql-fb -q -b -i " + ShellQuote(file.string()) + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run isql-fb");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int status = pclose(pipe);
    // A child ended by a signal has no exit code; -1 makes the callers' non-zero test treat it as
    // a failure.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove(file);
    return output;
}

void OpenToServer(const fs::path& path)
{
    // Both the server (user firebird) and the test process must reach the file.
    ::chmod(path.c_str(), 0666);
}

}  // namespace

void EnsureCredentials()
{
    // The final 0 keeps a value already in the environment, even an empty one.
    setenv("ISC_USER", "SYSDBA", 0);
    setenv("ISC_PASSWORD", "kqtzvw83", 0);
}

std::string User()
{
    EnsureCredentials();
    return std::getenv("ISC_USER");
}

std::string Password()
{
    EnsureCredentials();
    return std::getenv("ISC_PASSWORD");
}

std::string ScratchDir()
{
    static std::atomic<int> counter{0};
    const fs::path base = "/tmp/quivora-tests";
    fs::create_directories(base);
    ::chmod(base.c_str(), 01777);
    std::string name = std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("-") + info->test_suite_name() + "." + info->name();
    // Parameterised tests have "/" in their names, which would otherwise nest folders: A/B.C/0
    // becomes A_B.C_0.
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = base / name;
    // Process ids are reused and folders outlive their test, so an earlier run may have left one
    // of this name.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0777);
    return dir.string();
}

void CreateDatabase(const std::string& path, const std::string& sql)
{
    EnsureCredentials();
    // CREATE DATABASE refuses a file that already exists; removing an absent one is no error.
    fs::remove(path);
    const std::string script = "SET SQL DIALECT 3;\nCREATE DATABASE '" + Escape(path) + "' USER '" + Escape(User()) +
                               "' DEFAULT CHARACTER SET LATIN1;\n" + sql + "\nCOMMIT;\n";
    int code = 0;
    const std::string output = RunScript(script, code);
    if (code != 0) throw std::runtime_error("creating " + path + " failed:\n" + output);
    OpenToServer(path);
}

std::string RunIsql(const std::string& database, const std::string& sql)
{
    const std::string script = "CONNECT '" + Escape(database) + "';\n" + sql + "\nCOMMIT;\n";
    int code = 0;
    const std::string output = RunScript(script, code);
    if (code != 0) throw std::runtime_error("isql-fb on " + database + " failed:\n" + output);
    return output;
}

bool ServerReachable()
{
    // Debian's server binds to "localhost", which is ::1 alone on a machine
    // whose hosts file lists that first: try every address the name has, as
    // the client library does.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo("localhost", "3050", &hints, &found) != 0) return false;
    bool ok = false;
    // Stops at the first address that accepts a connection; one whose socket cannot be made is
    // passed over. Nothing is sent, so success shows only that something listens there.
    for (const addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s < 0) continue;
        ok = ::connect(s, a->ai_addr, a->ai_addrlen) == 0;
        ::close(s);
    }
    ::freeaddrinfo(found);
    return ok;
}

testing::AssertionResult ServerAnswers()
{
    if (ServerReachable()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "no Firebird server answers on localhost:3050: ctest starts one for this test "
              "(fixture firebird3), or start it with scripts/firebird-server start";
}

std::string ConfigText(const Config& config)
{
    std::string text = "[FireBird]\n";
    // Tests whether the optional is set, not whether its text is empty: "" gives "HostName=",
    // while an unset value adds no line.
    const auto key = [&text](const char* name, const std::optional<std::string>& value) {
        if (value) text += std::string(name) + "=" + *value + "\n";
    };
    key("Database", config.database);
    key("HostName", config.hostName);
    key("LibraryLocation", config.libraryLocation);
    if (config.logFile) text += "[Quivora]\nLogFile=" + *config.logFile + "\n";
    return text;
}

void WriteConfig(const std::string& path, const Config& config)
{
    std::ofstream out(path, std::ios::binary);
    out << ConfigText(config);
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ServerLocator(const std::string& path) { return "localhost/3050:" + path; }

std::string SourceRoot() { return QUIVORA_SOURCE_ROOT; }

void CreateWorkingDatabase(const std::string& folder)
{
    std::ifstream in(SourceRoot() + "/sql/Quivora.sql");
    if (!in) throw std::runtime_error("sql/Quivora.sql not found under " + SourceRoot());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CreateDatabase(folder + "/Quivora.FDB", sql);
}

}  // namespace testbed
