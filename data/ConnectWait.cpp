#include "data/ConnectWait.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "base/Error.h"
#include "data/RunLocks.h"
#include "data/RunWait.h"
#include "db/sql/Connection.h"
#include "db/client/DatabaseError.h"

void ConnectWhenFree(db::Connection& connection) {
    const int timeoutSeconds = LockTimeoutSeconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    std::optional<ToldWait> told;
    for (auto pause = std::chrono::milliseconds(20);; pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
        try {
            connection.Connect();
            return;
        } catch (const db::DatabaseError& error) {
            if (!db::OpenedByAnotherEngine(error)) throw;
        }
        if (!told) told.emplace("Aguardando o outro programa que está com o banco de dados aberto...");
        told->Waiting();
        if (std::chrono::steady_clock::now() + pause > deadline)
            throw base::Error("O banco de dados está aberto em outro programa, que o usa diretamente, sem servidor, "
                              "e o tempo de espera se esgotou (" + std::to_string(timeoutSeconds) +
                              " s). Através de um servidor Firebird (HostName no arquivo de configuração) "
                              "vários programas podem usá-lo ao mesmo tempo.");
        std::this_thread::sleep_for(pause);
    }
}
