/*
 * Keeps prepared statements in two lists ordered by last use, one for ordinary texts with a hash
 * index and a short one for blocks that is searched in turn. A hit moves to the front, a miss is
 * prepared and put there, and a list over its bound loses its last entry. A caller still holding
 * an evicted statement keeps it alive until it lets go.
 */
#include "db/sql/StatementCache.h"

#include <stdexcept>

#include "db/sql/PreparedStatement.h"
#include "db/sql/Session.h"

namespace db {

namespace {

// A bound on how many distinct statements stay prepared per connection; the
// program uses a few dozen, so the bound only matters to a caller that
// generates texts, and then the least recently used goes first.
constexpr std::size_t MaxCachedStatements = 256;
constexpr std::size_t MaxCachedBlocks = 4;

}  // namespace

std::shared_ptr<PreparedStatement> StatementCache::Prepare(const std::string& text, TransactionHandle& tra,
                                                           Markers markers)
{
    if (auto it = byText_.find(text); it != byText_.end()) {
        if (it->second->second->MarkerKind() != markers)
            throw std::logic_error("a text prepared both as a block and as a statement: " + text);
        // Splicing moves the node without invalidating its iterator, so byText_ needs no update.
        statements_.splice(statements_.begin(), statements_, it->second);
        return it->second->second;
    }
    // If this raises, neither container has been touched.
    auto prepared = PrepareUncached(text, tra, markers);
    statements_.emplace_front(text, prepared);
    // The key must view the string in the list node, not the caller's text, which may be gone
    // after the call.
    byText_.emplace(statements_.front().first, statements_.begin());
    if (statements_.size() > MaxCachedStatements) {
        // The index entry goes first, because its key views the string that pop_back destroys.
        byText_.erase(statements_.back().first);
        statements_.pop_back();
    }
    return prepared;
}

std::shared_ptr<PreparedStatement> StatementCache::PrepareUncached(const std::string& text, TransactionHandle& tra,
                                                                   Markers markers)
{
    return std::make_shared<PreparedStatement>(session_, types_, text, markers, tra);
}

std::shared_ptr<PreparedStatement> StatementCache::PrepareBlock(const std::string& text, TransactionHandle& tra)
{
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
        if ((*it)->Text() == text) {
            blocks_.splice(blocks_.begin(), blocks_, it);
            return *it;
        }
    auto prepared = PrepareUncached(text, tra, Markers::BlockInputs);
    blocks_.push_front(prepared);
    if (blocks_.size() > MaxCachedBlocks) blocks_.pop_back();
    return prepared;
}

void StatementCache::Forget() noexcept
{
    byText_.clear();
    statements_.clear();
    blocks_.clear();
}

void StatementCache::Detached() noexcept
{
    // Each statement is told before the lists let go of it, so one that a caller still holds knows
    // of the detach too.
    for (auto& [text, statement] : statements_) statement->Detached();
    for (const auto& statement : blocks_) statement->Detached();
    Forget();
}

}  // namespace db
