/*
 * Turns marker text into a server statement and runs it, either once with at most one output row
 * or as a cursor that pushes each fetched message to a callback. The constructor prepares at once,
 * and later runs reuse that statement until Forget drops it; the next run then prepares again and
 * insists on unchanged columns. Runs and fetches write to one shared output buffer, so a message
 * must be decoded before the next one arrives.
 */
#include "db/sql/PreparedStatement.h"

#include <stdexcept>

#include "base/Error.h"
#include "db/client/DatabaseError.h"
#include "db/client/FbHandles.h"
#include "db/client/InputMessage.h"
#include "db/client/Latin1.h"
#include "db/client/OutputMessage.h"
#include "db/sql/NewTypes.h"
#include "db/sql/Session.h"
#include "db/sql/SqlParameters.h"
#include "db/sql/TransactionHandle.h"

namespace db {

struct PreparedStatement::ServerSide {
    Owned<Firebird::IStatement> statement;
    InputMessage input;
    // Passed along with outBuffer_, so messages arrive at the offsets that layout_ describes.
    Ref<Firebird::IMessageMetadata> output;
};

namespace {

// Collects the whole BLOB in pieces of at most 16384 bytes. A segment of 40000 bytes arrives as
// 16384, 16384 and 7232: the first two calls answer RESULT_SEGMENT, meaning more of the segment
// remains, and the third RESULT_OK. Another result ends the loop.
std::string ReadBlob(Session& session, TransactionHandle& tra, ISC_QUAD id, std::string_view text)
{
    const ClientLibrary& lib = session.Lib();
    Status st(lib, text, &session.Faults());
    Owned<Firebird::IBlob> blob(
        lib, tra.Through(session, [&] { return session.Raw()->openBlob(&st, tra.Started(), &id, 0, nullptr); }));
    std::string data;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        const int r = tra.Through(session, [&] { return blob->getSegment(&st, sizeof chunk, chunk, &got); });
        if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT) break;
        data.append(chunk, got);
    }
    tra.Through(session, [&] { blob.Close(text, &session.Faults()); });
    return data;
}

// Offsets and lengths count as well as names, because messages are decoded by position: a text
// column widened from 20 to 30 is a change. The sizes are compared first, which keeps the indexing
// of b and lb in range.
bool SameColumns(const std::vector<ColumnInfo>& a, const std::vector<OutColumn>& la, const std::vector<ColumnInfo>& b,
                 const std::vector<OutColumn>& lb)
{
    if (a.size() != b.size() || la.size() != lb.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].size != b[i].size) return false;
    for (std::size_t i = 0; i < la.size(); ++i)
        if (la[i].type != lb[i].type || la[i].subType != lb[i].subType || la[i].length != lb[i].length ||
            la[i].scale != lb[i].scale || la[i].offset != lb[i].offset || la[i].nullOffset != lb[i].nullOffset)
            return false;
    return true;
}

}  // namespace

PreparedStatement::PreparedStatement(Session& session, NewTypes& types, const std::string& text, Markers markers,
                                     TransactionHandle& tra)
    : session_(session), types_(types), text_(text), markers_(markers), server_(std::make_unique<ServerSide>())
{
    // The marker map depends on the text alone, so it is worked out once and outlives every later
    // prepare.
    markerParameter_ = TranslateParameters(text, markers_).markerParameter;
    PrepareOnServer(tra);
}

void PreparedStatement::PrepareOnServer(TransactionHandle& tra)
{
    const ClientLibrary& lib = session_.Lib();
    Status st(lib, text_, &session_.Faults());
    // Made again when needed rather than kept: a block's text is large.
    const std::string serverText = Utf8ToLatin1(TranslateParameters(text_, markers_).text);
    types_.Prepare(
        [&] {
            server_->statement = Owned<Firebird::IStatement>(lib, tra.Through(session_, [&] {
                return session_.Raw()->prepare(&st, tra.Started(), 0, serverText.c_str(), session_.Dialect(),
                                               Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            }));
            return server_->statement.get();
        },
        text_, tra);
    ++session_.Counters().prepares;

    const unsigned type = server_->statement->getType(&st);
    // Other types can still have output columns, as with a RETURNING clause; Run hands those back
    // as a single row.
    returnsRows_ = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    isDdl_ = type == isc_info_sql_stmt_ddl;

    Ref<Firebird::IMessageMetadata> declared(server_->statement->getInputMetadata(&st));
    std::vector<unsigned> declaredText(declared->getCount(&st), 0);
    for (unsigned i = 0; i < declaredText.size(); ++i) {
        // The lowest bit of a Firebird type only says that the value may be null. Without the mask
        // a nullable VARCHAR, 449, would not equal SQL_VARYING, 448, and its declared length would
        // stay 0 like that of a parameter that is not text.
        const unsigned type = declared->getType(&st, i) & ~1u;
        if (type == SQL_TEXT || type == SQL_VARYING) declaredText[i] = declared->getLength(&st, i);
    }
    server_->input = InputMessage(std::move(declaredText));

    server_->output.Reset(server_->statement->getOutputMetadata(&st));
    columns_ = Describe(lib, server_->output.get(), layout_, text_);
    if (!columns_.empty()) outBuffer_.assign(server_->output->getMessageLength(&st), 0);
}

void PreparedStatement::Forget()
{
    // The column description stays, since PrepareAgain compares the new one with it.
    server_->statement.Drop();
    forgotten_ = true;
}

void PreparedStatement::PrepareAgain(TransactionHandle& tra)
{
    // Datasets keep the layout they opened with, so the statement must come
    // back as it was.
    const std::vector<ColumnInfo> columns = columns_;
    const std::vector<OutColumn> layout = layout_;
    PrepareOnServer(tra);
    if (!SameColumns(columns, layout, columns_, layout_)) {
        // The old description goes back and forgotten_ stays true, so a later run prepares again
        // and is held to the same original columns instead of accepting the changed ones.
        columns_ = columns;
        layout_ = layout;
        server_->statement.Drop();
        throw base::Error("As colunas do comando mudaram desde que ele foi preparado; abra-o de novo");
    }
    forgotten_ = false;
}

Firebird::IResultSet* PreparedStatement::OpenCursor(Status& st, TransactionHandle& tra, const std::vector<InParam>& params)
{
    if (forgotten_) PrepareAgain(tra);
    const auto open = [&] {
        return tra.Through(session_, [&] {
            server_->input.Bind(session_.Lib(), params, text_);
            ServerSide& s = *server_;
            return s.statement->openCursor(&st, tra.Started(), s.input.Meta(), s.input.Data(), s.output.get(), 0);
        });
    };
    try {
        return open();
    } catch (const DatabaseError& e) {
        if (!e.Names(isc_dsql_cursor_open_err)) throw;
    }
    // The server still holds a cursor of this statement that we closed on
    // our side, from a fetch that failed when the connection went down:
    // what the user must read is the state of the connection, which a new
    // prepare reports, and not this leftover.
    Forget();
    PrepareAgain(tra);
    // The new prepare replaced the input message, so open binds params again. This second try is
    // outside the handler: the same error now reaches the caller.
    return open();
}

void PreparedStatement::Run(TransactionHandle& tra, const std::vector<InParam>& params, std::vector<Value>* returning)
{
    const ClientLibrary& lib = session_.Lib();
    Status st(lib, text_, &session_.Faults());
    // Still right if the statement is prepared again below, since that either gives the same
    // columns or raises.
    const bool hasOutput = !columns_.empty();
    // Bound after the gate has sent the rows held back, which this very
    // statement may carry.
    tra.Through(session_, [&] {
        // Taken inside the gate, not before it: sending the held rows may run this same statement,
        // and an outer guard would make that nested run raise.
        const InUse use(*this);
        if (forgotten_) PrepareAgain(tra);
        server_->input.Bind(lib, params, text_);
        ++session_.Counters().executions;
        ServerSide& s = *server_;
        s.statement->execute(&st, tra.Started(), s.input.Meta(), s.input.Data(), hasOutput ? s.output.get() : nullptr,
                             hasOutput ? outBuffer_.data() : nullptr);
    });
    // Decoded before another run can overwrite the buffer. A statement without output leaves the
    // caller's vector untouched.
    if (returning && hasOutput) *returning = DecodeAll(tra, outBuffer_.data());
}

unsigned long long PreparedStatement::Execute(TransactionHandle& tra, const std::vector<InParam>& params,
                                              std::vector<Value>* returning)
{
    Run(tra, params, returning);
    // Through a server, asking is a round trip of its own.
    Status st(session_.Lib(), text_, &session_.Faults());
    return tra.Through(session_, [&] { return server_->statement->getAffectedRecords(&st); });
}

void PreparedStatement::ExecuteWithoutCount(TransactionHandle& tra, const std::vector<InParam>& params,
                                            std::vector<Value>* returning)
{
    Run(tra, params, returning);
}

void PreparedStatement::FetchAll(TransactionHandle& tra, const std::vector<InParam>& params,
                                 const std::function<void(const unsigned char*)>& sink)
{
    const ClientLibrary& lib = session_.Lib();
    Status st(lib, text_, &session_.Faults());
    ++session_.Counters().executions;
    // Held until the cursor is closed, so a sink that runs this statement again raises instead of
    // disturbing the fetch.
    const InUse use(*this);
    Owned<Firebird::IResultSet> cursor(lib, OpenCursor(st, tra, params));
    const auto close = [&] { tra.Through(session_, [&] { cursor.Close(text_, &session_.Faults()); }); };
    try {
        while (tra.Through(session_, [&] { return cursor->fetchNext(&st, outBuffer_.data()); }) ==
               Firebird::IStatus::RESULT_OK) {
            ConnectionCounters& counters = session_.Counters();
            ++counters.rowsFetched;
            counters.bytesFetched += ValueBytesIn(layout_, outBuffer_.data());
            // The pointer is to the shared buffer, which the next fetch overwrites: a sink must
            // copy or decode what it wants to keep.
            sink(outBuffer_.data());
        }
    } catch (...) {
        // A cursor the server could not be told to close stays open there
        // and would refuse the next open of this statement with a message
        // that hides why the fetch failed.
        try {
            close();
        } catch (...) {
            Forget();
        }
        // The inner handler has ended by now, so this rethrows the error of the fetch or the sink,
        // not that of the close.
        throw;
    }
    // Outside the try, so a close that fails after the last row is raised to the caller.
    close();
}

std::vector<Value> PreparedStatement::DecodeAll(TransactionHandle& tra, const unsigned char* message) const
{
    std::vector<Value> row(layout_.size());
    for (std::size_t i = 0; i < layout_.size(); ++i) {
        const OutColumn& c = layout_[i];
        // A null BLOB has no id to open, so it is decoded like a plain column.
        if (c.type != SQL_BLOB || IsNullIn(c, message)) {
            row[i] = DecodeColumn(c, message);
            continue;
        }
        const std::string data = ReadBlob(session_, tra, BlobIdIn(c, message), text_);
        // Subtype 1 is text and becomes UTF-8; other subtypes keep their bytes.
        row[i] = c.subType == 1 ? Latin1ToUtf8(data) : data;
    }
    return row;
}

// Defined here because unique_ptr needs the complete ServerSide to delete it.
PreparedStatement::~PreparedStatement() = default;

void PreparedStatement::Detached() noexcept { server_->statement.ReleaseOnly(); }

PreparedStatement::InUse::InUse(PreparedStatement& statement) : statement_(statement)
{
    // Raising before the flag is set matters: the destructor of a guard that failed to construct
    // does not run, so the outer run's mark stays in place.
    if (statement_.inUse_)
        throw std::logic_error("a statement was run again by a call it made: " + statement_.text_);
    statement_.inUse_ = true;
}

PreparedStatement::InUse::~InUse() { statement_.inUse_ = false; }

}  // namespace db
