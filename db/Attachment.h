#pragma once
// The live side of a Connection: the attachment, its one auto-commit
// transaction (started at first use) and the prepared statements, reused by
// statement text because Firebird 3 keeps no statement cache of its own.
#include <list>
#include <string>
#include <unordered_map>

#include "db/ClientLibrary.h"
#include "db/FbHandles.h"

namespace db {

class Connection;

class Attachment {
public:
    explicit Attachment(const Connection& settings);  // attaches, or raises
    ~Attachment();                                    // commits and detaches quietly
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Commits and detaches, reporting a failure.
    void Close();

    const ClientLibrary& Lib() const { return lib_; }
    Firebird::IAttachment* Raw() const { return attachment_.get(); }
    Firebird::ITransaction* Transaction();

    // latin1Text is sent; utf8Text is what an error reports. The statement
    // stays owned by the cache.
    Firebird::IStatement* Prepare(const std::string& latin1Text, const std::string& utf8Text);
    // Takes a statement out of the cache, so that it is freed after its one use.
    Owned<Firebird::IStatement> Uncache(const std::string& latin1Text);
    // Before a schema change: prepared statements may hold the old layout.
    void ForgetStatements();

private:
    const ClientLibrary& lib_;
    Owned<Firebird::IAttachment> attachment_;
    Owned<Firebird::ITransaction> transaction_;
    std::unordered_map<std::string, Owned<Firebird::IStatement>> statements_;
};

}  // namespace db
