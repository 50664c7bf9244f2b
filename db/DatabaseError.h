#pragma once
// An error reported by the database server or client library. The message is
// what the user sees; the statement text travels with it for whoever logs or
// debugs, and never appears in the message.
#include <string>

#include "base/Error.h"

namespace db {

class DatabaseError : public base::Error {
public:
    DatabaseError(const std::string& message, std::string statementText, int sqlCode, long gdsCode)
        : base::Error(message), statementText_(std::move(statementText)), sqlCode_(sqlCode), gdsCode_(gdsCode) {}

    const std::string& StatementText() const { return statementText_; }
    int SqlCode() const { return sqlCode_; }
    long GdsCode() const { return gdsCode_; }

private:
    std::string statementText_;
    int sqlCode_;
    long gdsCode_;
};

}  // namespace db
