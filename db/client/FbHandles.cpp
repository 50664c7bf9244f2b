#include "db/client/FbHandles.h"

#include "base/Text.h"
#include "db/client/DatabaseError.h"
#include "db/client/FaultLatch.h"
#include "db/client/Latin1.h"

namespace db {

namespace {

// The server's messages on one line: formatStatus puts each on a line of
// its own, the later ones starting with "-".
std::string JoinStatusLines(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            if (i + 1 < text.size() && text[i + 1] == '-') ++i;
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += text[i];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// What the client writes in place of a text it cannot find in its message
// file, or when the file is missing.
constexpr std::string_view Unformatted = "can't format message ";

bool IsUnformatted(const std::string& text) { return text.find(Unformatted) != std::string::npos; }

// The line that tells the user why the database's words are missing, naming
// the file the client looked for when it says so.
std::string MissingMessageFile(const std::string& clientText)
{
    constexpr std::string_view File = "message file ";
    const std::size_t file = clientText.find(File);
    const std::size_t to = file == std::string::npos ? file : clientText.find(" not found", file + File.size());
    if (to == std::string::npos)
        return "O arquivo de mensagens do cliente Firebird (firebird.msg) não tem o texto deste erro.";
    const std::size_t from = file + File.size();
    return "O arquivo de mensagens do cliente Firebird (firebird.msg) não foi encontrado: " +
           clientText.substr(from, to - from) + ".";
}

// The error a failed call left in status, told as the program tells every
// database error.
DatabaseError ErrorIn(const ClientLibrary& lib, Firebird::IStatus* status, std::string_view statementText)
{
    char buffer[4096];
    const unsigned n = lib.util->formatStatus(buffer, sizeof buffer, status);
    std::string messages(buffer, n < sizeof buffer ? n : sizeof buffer - 1);
    messages = JoinStatusLines(base::IsValidUtf8(messages) ? messages : Latin1ToUtf8(messages));

    const ISC_STATUS* vector = reinterpret_cast<const ISC_STATUS*>(status->getErrors());
    const long gds = vector[0] == isc_arg_gds ? static_cast<long>(vector[1]) : 0;
    std::vector<long> allGds;
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_cstring) {
            p += 2;  // length, then the text
            continue;
        }
        if (kind == isc_arg_gds) allGds.push_back(static_cast<long>(*p));
        ++p;
    }
    int sqlCode = 0;
    std::string description;
    if (lib.sqlCode) sqlCode = static_cast<int>(lib.sqlCode(vector));
    if (lib.sqlInterprete && sqlCode != 0) {
        char text[512] = {};
        lib.sqlInterprete(static_cast<short>(sqlCode), text, static_cast<short>(sizeof text));
        description = JoinStatusLines(Latin1ToUtf8(text));
    }
    char sqlState[6] = {};  // five characters and the end
    if (lib.sqlState) lib.sqlState(sqlState, vector);
    // The client's own table still gives the server's messages; the SQL
    // error's description is read from the file alone.
    if (IsUnformatted(description))
        description = "Código gds " + std::to_string(gds) + ".\n" + MissingMessageFile(description);
    return DatabaseError("SQL Error: " + messages + ". Error Code: " + std::to_string(sqlCode) + ". " + description,
                         std::string(statementText), sqlCode, gds, std::move(allGds), sqlState);
}

}  // namespace

void Status::Throw()
{
    DatabaseError error = ErrorIn(lib_, status, statementText_);
    if (faults_) faults_->Note(error);
    throw error;
}

QuietStatus::~QuietStatus()
{
    if (faults_ && Failed()) {
        try {
            faults_->Note(ErrorIn(lib_, status, {}), FaultLatch::Told::Later);
        } catch (...) {
            // Out of memory while telling the error: nothing else can be done here.
        }
    }
    lib_.ReturnStatus(status);
}

}  // namespace db
