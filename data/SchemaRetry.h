#pragma once
// How the upkeep tries a schema change again. Another program (a run of an
// older release, a tool) may change the schema at the same moment, and a
// table made right after the repair of a dead run's leftovers can come out
// without its columns; the next attempt looks at the tables afresh and
// repairs what it finds. A fault of the database or its host (I/O, a
// damaged page, rights, a lost connection) is told at once: trying again
// cures nothing and buries it under what the failed attempt left.
#include <chrono>
#include <optional>
#include <thread>

#include "db/client/DatabaseError.h"

inline bool WorthRetrying(const db::DatabaseError& error) {
    return error.Category() != db::ErrorCategory::Fault;
}

// The first attempt's error first, the last one's after it when it says
// something else: the first is often the cause of the others (a name that
// could not be made fails the statements that use it).
inline db::DatabaseError FirstAndLast(const db::DatabaseError& first, const db::DatabaseError& last) {
    const std::string firstText = first.what(), lastText = last.what();
    return db::DatabaseError(firstText == lastText ? firstText : firstText + "\n" + lastText, first);
}

// Runs attempt until it returns; each call must look at the schema afresh.
template <typename Attempt>
void WithRetries(Attempt attempt, int attempts = 5) {
    std::optional<db::DatabaseError> first;
    for (int n = 1;; ++n) {
        try {
            attempt();
            return;
        } catch (const db::DatabaseError& error) {
            // A fault is told alone, whatever came before it: it is what
            // the user must act on, and nothing more was tried after it.
            if (!WorthRetrying(error)) throw;
            if (!first) first = error;
            if (n >= attempts) {
                if (n == 1) throw;
                throw FirstAndLast(*first, error);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * n));
    }
}
