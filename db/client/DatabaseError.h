#pragma once
// An error reported by the database server or client library. The message is
// what the user sees; the statement text travels with it for whoever logs or
// debugs, and never appears in the message.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Error.h"

namespace db {

// What a caller may conclude from an error without reading its text.
enum class ErrorCategory {
    Other,           // anything not below
    Fault,           // the database or its host is in trouble (I/O, a damaged page, rights, a lost
                     // connection): trying again cures nothing, and it says nothing about a table's shape
    ObjectUnusable,  // the engine cannot use the named table or column: unknown, not defined
    Conflict,        // another transaction holds what this one asked for; trying again later may succeed
    Duplicate,       // a unique key already holds the value
};

// From the gds codes the server put in its report, in its order.
ErrorCategory Classify(const std::vector<long>& gdsCodes);

class DatabaseError : public base::Error {
public:
    DatabaseError(const std::string& message, std::string statementText, int sqlCode, long gdsCode,
                  std::vector<long> allGdsCodes = {}, std::string sqlState = {})
        : base::Error(message), statementText_(std::move(statementText)), sqlCode_(sqlCode), gdsCode_(gdsCode),
          allGdsCodes_(std::move(allGdsCodes)), sqlState_(std::move(sqlState)),
          category_(Classify(allGdsCodes_.empty() ? std::vector<long>{gdsCode_} : allGdsCodes_)) {}

    // The same error told with another message: the codes stay, so callers
    // still classify it as the engine reported it.
    DatabaseError(const std::string& message, const DatabaseError& cause)
        : base::Error(message), statementText_(cause.statementText_), sqlCode_(cause.sqlCode_),
          gdsCode_(cause.gdsCode_), allGdsCodes_(cause.allGdsCodes_), sqlState_(cause.sqlState_),
          category_(cause.category_) {}

    const std::string& StatementText() const { return statementText_; }
    int SqlCode() const { return sqlCode_; }
    long GdsCode() const { return gdsCode_; }
    // Five characters, "" when the client library could not tell it.
    const std::string& SqlState() const { return sqlState_; }
    ErrorCategory Category() const { return category_; }
    // Whether the server named this code anywhere in its report, not only
    // first: a lock conflict, for one, comes after the statement's own error.
    bool Names(long gds) const
    {
        return gds == gdsCode_ || std::find(allGdsCodes_.begin(), allGdsCodes_.end(), gds) != allGdsCodes_.end();
    }

private:
    std::string statementText_;
    int sqlCode_;
    long gdsCode_;
    std::vector<long> allGdsCodes_;
    std::string sqlState_;
    ErrorCategory category_;
};

// The attach failed because another process opened the file with an engine
// of its own (an embedded run): it may be had once that process ends.
bool OpenedByAnotherEngine(const DatabaseError& error);

}  // namespace db
