#pragma once
// An error reported by the database server or client library. The message is
// what the user sees; the statement text travels with it for whoever logs or
// debugs, and never appears in the message.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Error.h"

namespace db {

class DatabaseError : public base::Error {
public:
    DatabaseError(const std::string& message, std::string statementText, int sqlCode, long gdsCode,
                  std::vector<long> allGdsCodes = {})
        : base::Error(message), statementText_(std::move(statementText)), sqlCode_(sqlCode), gdsCode_(gdsCode),
          allGdsCodes_(std::move(allGdsCodes)) {}

    const std::string& StatementText() const { return statementText_; }
    int SqlCode() const { return sqlCode_; }
    long GdsCode() const { return gdsCode_; }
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
};

}  // namespace db
