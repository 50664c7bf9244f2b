#include "db/sql/Connection.h"

#include <stdexcept>

#include "base/Error.h"
#include "base/Text.h"

#include "db/sql/Attachment.h"
#include "db/sql/Execution.h"

namespace db {

Connection::Connection() = default;

Connection::~Connection()
{
    // Rolls back what was not committed and detaches quietly (a destructor
    // cannot report) while the latch, counters and tally it uses are here.
    attachment_.reset();
}

void Connection::Connect()
{
    if (attachment_) return;
    // A database that failed once is not attached again behind the user's
    // back: the fault is the answer until the program ends.
    faults_.Check();
    if (!base::SameText(Protocol, "firebird-3.0"))
        throw base::Error("O protocolo '" + Protocol + "' não é suportado: esta conexão fala somente firebird-3.0");
    attachment_ = std::make_unique<Attachment>(*this, faults_, counters_, tally_, Options());
}

void Connection::Disconnect()
{
    if (!attachment_) return;
    std::unique_ptr<Attachment> closing = std::move(attachment_);
    if (faults_.Tripped())
        closing->EndQuietly();
    else
        closing->End();
    // A fault only a rollback or a detach met, on the way out or before,
    // has been told to nobody yet.
    faults_.CheckUntold();
}

bool Connection::Connected() const { return attachment_ != nullptr; }

void Connection::CountWritesIn(WriteTally& tally)
{
    if (attachment_) throw std::logic_error("the tally of a connection is set before it connects");
    tally_ = &tally;
}

TransactionOptions Connection::Options() const
{
    TransactionOptions options = held_;
    options.rowsPerStatement = RowsPerStatementNow();
    return options;
}

void Connection::Open(TransactionOptions held)
{
    if (held_.kind != TransactionKind::AutoCommit)
        throw std::logic_error("a transaction is open on this connection already");
    held_ = held;
    if (!attachment_) return;
    try {
        attachment_->Begin(Options());
    } catch (...) {
        held_ = TransactionOptions{};
        throw;
    }
}

void Connection::EndHeld() noexcept
{
    held_ = TransactionOptions{};
    if (!attachment_) return;
    attachment_->Current().Rollback();
    // Begin refuses only a transaction with writes, and the rollback has
    // just left it without any.
    try {
        attachment_->Begin(Options());
    } catch (...) {
    }
}

void Connection::Commit()
{
    if (attachment_ && held_.kind != TransactionKind::AutoCommit) attachment_->Current().Commit();
}

void Connection::SendHeldRows()
{
    if (attachment_) attachment_->Current().SendHeldRows();
}

void Connection::Rollback()
{
    if (attachment_) attachment_->Current().Rollback();
}

bool Connection::Uncommitted() const { return attachment_ && attachment_->Current().Uncommitted(); }

void Connection::Wrote(const std::string& countAs, WriteKind kind, unsigned long long rows)
{
    Attached().Current().Wrote(countAs, kind, rows);
}

void Connection::RunInOneTransaction(const std::vector<std::string>& statements)
{
    Attachment& att = Attached();
    // Rows held back go before the schema changes under them; statements
    // prepared earlier may describe a layout about to change.
    att.Current().SendHeldRows();
    att.ForgetStatements();
    const std::shared_ptr<Transaction> transaction = att.SideTransaction();
    // Until the commit, leaving here rolls everything back.
    for (const std::string& text : statements) transaction->ExecuteImmediate(text);
    transaction->Commit();
}

Attachment& Connection::Attached()
{
    Connect();
    return *attachment_;
}

std::shared_ptr<PreparedStatement> Connection::Prepare(const std::string& text, Markers markers)
{
    return Attached().Prepare(text, markers);
}

TransactionHandle& Connection::Current() { return Attached().Current(); }

void Connection::Write(RowWrite row, std::vector<Value>* returning)
{
    Attached().Current().Write(std::move(row), returning);
}

unsigned long long Connection::Run(const std::string& text, const ParameterList& params, Markers markers,
                                   const std::string& countAs, WriteKind kind)
{
    Attachment& attachment = Attached();
    const unsigned long long rows = RunStatement(attachment, text, params, markers);
    attachment.Current().Wrote(countAs, kind, rows);
    return rows;
}

std::vector<std::string> Connection::GetTableNames()
{
    const ResultTable result = RunSelect(Attached(), "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS", {});
    std::vector<std::string> names;
    for (const auto& row : result.rows)
        if (const auto* s = std::get_if<std::string>(&row[0])) names.push_back(*s);
    return names;
}

std::vector<std::string> Connection::GetColumnNames(const std::string& tableName)
{
    // The database stores an unquoted name in upper case; a quoted one as written.
    std::string stored;
    if (tableName.size() >= 2 && tableName.front() == '"' && tableName.back() == '"') {
        for (std::size_t i = 1; i + 1 < tableName.size(); ++i) {
            stored += tableName[i];
            if (tableName[i] == '"' && i + 2 < tableName.size() && tableName[i + 1] == '"') ++i;
        }
    } else {
        stored = base::AsciiUpper(tableName);
    }
    const ResultTable result = RunSelect(Attached(),
                                         "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                                         "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION",
                                         {InParam{stored, ColumnType::VarChar}});
    std::vector<std::string> names;
    for (const auto& row : result.rows)
        if (const auto* s = std::get_if<std::string>(&row[0])) names.push_back(*s);
    return names;
}

}  // namespace db
