#include "data/RunLocks.h"

#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#include "base/Text.h"
#include "data/RunWait.h"
#include "data/SchemaRetry.h"
#include "data/TableState.h"
#include "db/sql/Connection.h"
#include "db/client/DatabaseError.h"
#include "db/dataset/Query.h"

const char* const LockTableName = "QuivoraTravas";

namespace {

constexpr int DefaultLockTimeoutSeconds = 60;

// Each run holds the schema lock only while it changes the schema, yet runs
// of new sellers started together queue for it one behind the other: a new seller's tables
// take seconds to make on a busy server, and eight of them in a row can
// outlast the time-out a run waits for its own seller.
constexpr int SchemaQueueFactor = 10;

// Between two tries while the window shows the wait: short enough that the
// window answers its messages, long enough to spare the server.
constexpr std::chrono::milliseconds SellerRetryPause(100);

std::unique_ptr<db::NamedLock> Take(db::Connection& working, const std::string& name, int timeoutSeconds,
                                    const std::string& refusal) {
    try {
        return std::make_unique<db::NamedLock>(working, LockTableName, name, timeoutSeconds);
    } catch (const db::LockTimeout&) {
        throw db::LockTimeout(refusal + " (" + std::to_string(timeoutSeconds) + " s).");
    }
}

}  // namespace

int LockTimeoutSeconds() {
    const char* setting = std::getenv("QUIVORA_LOCK_TIMEOUT");
    if (!setting || !*setting) return DefaultLockTimeoutSeconds;
    char* end = nullptr;
    const long seconds = std::strtol(setting, &end, 10);
    if (*end != '\0' || seconds < 0 || seconds > 24 * 3600) return DefaultLockTimeoutSeconds;
    return static_cast<int>(seconds);
}

void EnsureLockTable(db::Query& query, const CatalogueSight& sight) {
    // A table made whole is used as it is: if its rows cannot be read after
    // all, taking the lock says so with the engine's own error.
    if (sight.ShowsWhole(LockTableName, {"Nome"})) return;
    // Nothing orders the runs yet: two runs of an old site may both find the
    // table missing, and the one that loses the race finds it made when it
    // looks again.
    WithRetries([&] {
        switch (InspectTable(query, LockTableName, {"Nome"})) {
            case TableState::Usable:
                return;
            case TableState::Unusable:
                query.GetConnection().RunInOneTransaction({std::string("DROP TABLE ") + LockTableName});
                [[fallthrough]];
            case TableState::Missing:
                query.GetConnection().RunInOneTransaction({std::string("CREATE TABLE ") + LockTableName +
                                                                " (Nome VARCHAR(64) NOT NULL PRIMARY KEY)"});
                return;
            case TableState::UnusableWithRows:
            case TableState::NotATable:
                throw base::Error(std::string("A tabela ") + LockTableName +
                                  " do banco de trabalho não serve para as travas de execução.");
        }
    });
}

std::unique_ptr<db::NamedLock> LockSeller(db::Connection& working, const std::string& sellerCode) {
    const std::string name = "VENDEDOR " + base::AsciiUpper(sellerCode);
    const int timeoutSeconds = LockTimeoutSeconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    const std::string refusal =
        "O vendedor " + sellerCode + " já está sendo processado por outra execução; o tempo de espera se esgotou";
    // Single tries with the pauses ours, so the application hears of a wait
    // only when there is one, and is told between the tries.
    std::optional<ToldWait> told;
    for (;;) {
        try {
            return std::make_unique<db::NamedLock>(working, LockTableName, name, 0);
        } catch (const db::LockTimeout&) {
        }
        if (!told) told.emplace(SellerWaitLine(sellerCode));
        told->Waiting();
        if (std::chrono::steady_clock::now() + SellerRetryPause > deadline)
            throw db::LockTimeout(refusal + " (" + std::to_string(timeoutSeconds) + " s).");
        std::this_thread::sleep_for(SellerRetryPause);
    }
}

std::string SellerWaitLine(const std::string& sellerCode) {
    return "Aguardando o fim da outra execução do vendedor " + sellerCode + "...";
}

std::unique_ptr<db::NamedLock> LockSchema(db::Connection& working) {
    return Take(working, "ESQUEMA", LockTimeoutSeconds() * SchemaQueueFactor,
                "O esquema do banco de trabalho está sendo alterado por outra execução; o tempo de espera se esgotou");
}
