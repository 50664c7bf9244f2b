#pragma once
// The prepared statements of one attachment, found again by their text:
// Firebird 3 keeps no statement cache of its own, and a walk runs the same
// few statements thousands of times.
//
// The cache owns them. Anyone else keeps a statement for one use, or by
// weak_ptr: an evicted or forgotten statement is freed at once, and every
// statement is let go of when the attachment detaches.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/sql/SqlParameters.h"

namespace db {

class NewTypes;
class PreparedStatement;
class Session;
class TransactionHandle;

class StatementCache {
public:
    StatementCache(Session& session, NewTypes& types) : session_(session), types_(types) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement prepared for this UTF-8 text with markers of the kind
    // given, prepared now in tra when it is not cached. A text is one kind
    // or the other: asked for as both, it raises std::logic_error.
    std::shared_ptr<PreparedStatement> Prepare(const std::string& text, TransactionHandle& tra,
                                               Markers markers = Markers::Named);
    // The same, kept by the caller alone.
    std::shared_ptr<PreparedStatement> PrepareUncached(const std::string& text, TransactionHandle& tra,
                                                       Markers markers = Markers::Named);
    // The same for a block of many rows' writes (a Block's text): a few are
    // kept, since each holds a large compiled request on the server, the
    // least recently used going first.
    std::shared_ptr<PreparedStatement> PrepareBlock(const std::string& text, TransactionHandle& tra);

    // Before a schema change: prepared statements may hold the old layout.
    void Forget() noexcept;
    // The attachment has detached, which freed every statement on the server.
    void Detached() noexcept;
    std::size_t Size() const { return statements_.size(); }

private:
    using Lru = std::list<std::pair<std::string, std::shared_ptr<PreparedStatement>>>;

    Session& session_;
    NewTypes& types_;
    Lru statements_;  // most recently used first
    std::list<std::shared_ptr<PreparedStatement>> blocks_;  // most recently used first, found by their texts
    std::unordered_map<std::string_view, Lru::iterator> byText_;  // views into statements_
};

}  // namespace db
