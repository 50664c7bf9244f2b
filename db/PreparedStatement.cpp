#include "db/PreparedStatement.h"

#include "db/Attachment.h"
#include "base/Error.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/FaultLatch.h"
#include "db/Latin1.h"
#include "db/SqlParameters.h"

namespace db {

namespace {

std::string ReadBlob(Attachment& att, ISC_QUAD id, std::string_view text)
{
    const ClientLibrary& lib = att.Lib();
    Status st(lib, text, &att.Faults());
    Owned<Firebird::IBlob> blob(lib, att.Raw()->openBlob(&st, att.StartedTransaction(), &id, 0, nullptr));
    std::string data;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT) break;
        data.append(chunk, got);
    }
    blob.Close(text, &att.Faults());
    return data;
}

// Compares what a reader of old rows depends on: names, types, sizes and the exact place of each
// value and NULL indicator. The source field and relation are not compared.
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

// The first output column of a statement whose table column has a time
// zone, as "'NAME' é do tipo TYPE"; empty when there is none. The client
// cannot describe such a column, so it is asked for without its zone for
// this one look, and the catalogue tells which it was.
std::string ZonedColumn(Firebird::IAttachment* att, Firebird::ITransaction* tra, const ClientLibrary& lib,
                        const std::string& serverText, unsigned dialect, std::string_view text, FaultLatch* faults)
{
    Status st(lib, text, faults);
    auto bind = [&](const char* how) { att->execute(&st, tra, 0, how, dialect, nullptr, nullptr, nullptr, nullptr); };
    bind("SET BIND OF TIME ZONE TO LEGACY");
    std::string found;
    try {
        Owned<Firebird::IStatement> described(lib, att->prepare(&st, tra, 0, serverText.c_str(), dialect,
                                                                Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        Ref<Firebird::IMessageMetadata> columns(described->getOutputMetadata(&st));
        Owned<Firebird::IStatement> catalogue(
            lib, att->prepare(&st, tra, 0,
                              "SELECT f.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f"
                              " ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
                              " WHERE r.RDB$RELATION_NAME = ? AND r.RDB$FIELD_NAME = ?",
                              dialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        Ref<Firebird::IMessageMetadata> typeOut(catalogue->getOutputMetadata(&st));
        std::vector<OutColumn> layout;
        Describe(lib, typeOut.get(), layout, text);
        std::vector<unsigned char> row(typeOut->getMessageLength(&st));
        InputMessage input(std::vector<unsigned>(2, 0));
        for (unsigned i = 0; found.empty() && i < columns->getCount(&st); ++i) {
            const unsigned type = columns->getType(&st, i) & ~1u;
            if (type != SQL_TIMESTAMP && type != SQL_TYPE_TIME) continue;
            const char* relation = columns->getRelation(&st, i);
            const char* field = columns->getField(&st, i);
            if (!relation || !field || !*relation || !*field) continue;
            input.Bind(lib, {InParam{Latin1ToUtf8(relation)}, InParam{Latin1ToUtf8(field)}}, text);
            Owned<Firebird::IResultSet> rs(lib, catalogue->openCursor(&st, tra, input.Meta(), input.Data(), typeOut.get(), 0));
            if (rs->fetchNext(&st, row.data()) == Firebird::IStatus::RESULT_OK) {
                const Value v = DecodeColumn(layout[0], row.data());
                const std::int64_t* fieldType = std::get_if<std::int64_t>(&v);
                // The catalogue's numbers for the two types with a zone.
                if (fieldType && (*fieldType == 29 || *fieldType == 28)) {
                    const char* alias = columns->getAlias(&st, i);
                    found = "'" + Latin1ToUtf8(alias ? alias : field) + "' é do tipo " +
                            (*fieldType == 29 ? "TIMESTAMP WITH TIME ZONE" : "TIME WITH TIME ZONE");
                }
            }
            rs.Close(text);
        }
    } catch (...) {
        bind("SET BIND OF TIME ZONE TO NATIVE");
        throw;
    }
    bind("SET BIND OF TIME ZONE TO NATIVE");
    return found;
}

}  // namespace

PreparedStatement::PreparedStatement(Attachment& att, const std::string& text, int dialect)
    : att_(att), text_(text), dialect_(dialect)
{
    // Translated only once: later prepares send the same serverText_, so the order of the markers
    // holds for the life of the object.
    TranslatedStatement translated = TranslateParameters(text);
    markerParameter_ = std::move(translated.markerParameter);
    serverText_ = Utf8ToLatin1(translated.text);
    PrepareOnServer();
}

void PreparedStatement::PrepareText(Status& st, Firebird::ITransaction* tra)
{
    statement_ = Owned<Firebird::IStatement>(
        att_.Lib(), att_.Raw()->prepare(&st, tra, 0, serverText_.c_str(), static_cast<unsigned>(dialect_),
                                        Firebird::IStatement::PREPARE_PREFETCH_METADATA));
}

void PreparedStatement::PrepareOnServer()
{
    const ClientLibrary& lib = att_.Lib();
    Status st(lib, text_, &att_.Faults());
    Firebird::ITransaction* tra = att_.StartedTransaction();
    try {
        PrepareText(st, tra);
    } catch (const DatabaseError& e) {
        // A server that knows no SET BIND is no Firebird 4: its error stands.
        if (!e.Names(isc_dsql_datatype_err) || !BindNewTypes()) throw;
        PrepareWithNewTypes();
    }
    ++att_.Counters().prepares;

    const unsigned type = statement_->getType(&st);
    returnsRows_ = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    isDdl_ = type == isc_info_sql_stmt_ddl;

    Ref<Firebird::IMessageMetadata> declared(statement_->getInputMetadata(&st));
    std::vector<unsigned> declaredText(declared->getCount(&st), 0);
    for (unsigned i = 0; i < declaredText.size(); ++i) {
        const unsigned type = declared->getType(&st, i) & ~1u;
        if (type == SQL_TEXT || type == SQL_VARYING) declaredText[i] = declared->getLength(&st, i);
    }
    input_ = InputMessage(std::move(declaredText));

    output_.Reset(statement_->getOutputMetadata(&st));
    columns_ = Describe(lib, output_.get(), layout_, text_);
    if (!columns_.empty()) outBuffer_.assign(output_->getMessageLength(&st), 0);
}

// A Firebird 4 server describes columns in types the Firebird 3 client
// cannot read (a Firebird 3 server never does). Those the program can hold
// without loss of what it keeps are asked for in older types, for the rest
// of the session: a 128-bit integer as a 64-bit one of the same scale (a
// value that does not fit is the server's error, never a cut value), a
// decimal float as a double. A column with a time zone is refused by name:
// the server would compare it with the program's dates in the session's
// zone, not the value's, and a day's selection could lose sales.
bool PreparedStatement::BindNewTypes()
{
    const ClientLibrary& lib = att_.Lib();
    Status st(lib, text_, &att_.Faults());
    try {
        for (const char* bind : {"SET BIND OF INT128 TO LEGACY", "SET BIND OF DECFLOAT TO LEGACY"})
            att_.Raw()->execute(&st, att_.StartedTransaction(), 0, bind, static_cast<unsigned>(dialect_), nullptr, nullptr,
                                nullptr, nullptr);
    } catch (const DatabaseError& e) {
        // A fault is the run's whatever the statement was for.
        if (e.Category() == ErrorCategory::Fault) throw;
        return false;
    }
    return true;
}

void PreparedStatement::PrepareWithNewTypes()
{
    const ClientLibrary& lib = att_.Lib();
    Status st(lib, text_, &att_.Faults());
    Firebird::ITransaction* tra = att_.StartedTransaction();
    try {
        PrepareText(st, tra);
        return;
    } catch (const DatabaseError& e) {
        if (!e.Names(isc_dsql_datatype_err)) throw;
    }
    const std::string column = ZonedColumn(att_.Raw(), tra, lib, serverText_, static_cast<unsigned>(dialect_), text_,
                                           &att_.Faults());
    throw base::Error(column.empty() ? "O comando tem uma coluna de um tipo do Firebird 4 que este programa não lê"
                                     : "A coluna " + column + ", que este programa não lê");
}

void PreparedStatement::Forget()
{
    // Columns and layout stay, so open datasets can go on decoding and PrepareAgain has something
    // to compare with.
    statement_.Drop();
    forgotten_ = true;
}

void PreparedStatement::PrepareAgain()
{
    // Datasets keep the layout they opened with, so the statement must come
    // back as it was.
    const std::vector<ColumnInfo> columns = columns_;
    // Both copies must be taken first, because PrepareOnServer overwrites the members.
    const std::vector<OutColumn> layout = layout_;
    PrepareOnServer();
    if (!SameColumns(columns, layout, columns_, layout_)) {
        // The old description is put back for rows already fetched under it. forgotten_ is still
        // true here, so the next use tries to prepare again instead of running the dropped
        // statement.
        columns_ = columns;
        layout_ = layout;
        statement_.Drop();
        throw base::Error("As colunas do comando mudaram desde que ele foi preparado; abra-o de novo");
    }
    forgotten_ = false;
}

Firebird::IResultSet* PreparedStatement::OpenCursor(Status& st, const std::vector<InParam>& params)
{
    if (forgotten_) PrepareAgain();
    input_.Bind(att_.Lib(), params, text_);
    try {
        return statement_->openCursor(&st, att_.StartedTransaction(), input_.Meta(), input_.Data(), output_.get(), 0);
    } catch (const DatabaseError& e) {
        if (!e.Names(isc_dsql_cursor_open_err)) throw;
    }
    // The server still holds a cursor of this statement that we closed on
    // our side, from a fetch that failed when the connection went down:
    // what the user must read is the state of the connection, which a new
    // prepare reports, and not this leftover.
    Forget();
    PrepareAgain();
    input_.Bind(att_.Lib(), params, text_);
    return statement_->openCursor(&st, att_.StartedTransaction(), input_.Meta(), input_.Data(), output_.get(), 0);
}

void PreparedStatement::Run(const std::vector<InParam>& params, std::vector<Value>* returning)
{
    // Before this statement's input is bound: a row held back may be sent
    // by this very statement.
    att_.BeforeStatement();
    if (forgotten_) PrepareAgain();
    const ClientLibrary& lib = att_.Lib();
    Status st(lib, text_, &att_.Faults());
    input_.Bind(lib, params, text_);
    const bool hasOutput = !columns_.empty();
    ++att_.Counters().executions;
    statement_->execute(&st, att_.StartedTransaction(), input_.Meta(), input_.Data(), hasOutput ? output_.get() : nullptr,
                        hasOutput ? outBuffer_.data() : nullptr);
    if (returning && hasOutput) *returning = DecodeAll(outBuffer_.data());
}

unsigned long long PreparedStatement::Execute(const std::vector<InParam>& params, std::vector<Value>* returning)
{
    Run(params, returning);
    // Through a server, asking is a round trip of its own.
    Status st(att_.Lib(), text_, &att_.Faults());
    return statement_->getAffectedRecords(&st);
}

void PreparedStatement::ExecuteWithoutCount(const std::vector<InParam>& params, std::vector<Value>* returning)
{
    Run(params, returning);
}

void PreparedStatement::FetchAll(const std::vector<InParam>& params,
                                 const std::function<void(const unsigned char*)>& sink)
{
    att_.BeforeStatement();  // every read sees the rows posted before it
    const ClientLibrary& lib = att_.Lib();
    Status st(lib, text_, &att_.Faults());
    ++att_.Counters().executions;
    Owned<Firebird::IResultSet> cursor(lib, OpenCursor(st, params));
    try {
        while (cursor->fetchNext(&st, outBuffer_.data()) == Firebird::IStatus::RESULT_OK) sink(outBuffer_.data());
    } catch (...) {
        // A cursor the server could not be told to close stays open there
        // and would refuse the next open of this statement with a message
        // that hides why the fetch failed.
        try {
            cursor.Close(text_, &att_.Faults());
        } catch (...) {
            Forget();
        }
        throw;
    }
    cursor.Close(text_, &att_.Faults());
}

Value PreparedStatement::Decode(std::size_t column, const unsigned char* message) const
{
    const OutColumn& c = layout_[column];
    // NULL is tested before the id is read, since a NULL BLOB has nothing to open.
    if (c.type != SQL_BLOB || IsNullIn(c, message)) return DecodeColumn(c, message);
    const std::string data = ReadBlob(att_, BlobIdIn(c, message), text_);
    // Subtype 1 is Firebird's text BLOB and is converted to UTF-8; the bytes of any other subtype
    // are returned as they are.
    return c.subType == 1 ? Latin1ToUtf8(data) : data;
}

std::vector<Value> PreparedStatement::DecodeAll(const unsigned char* message) const
{
    std::vector<Value> row(layout_.size());
    // Each BLOB that is not NULL is read from the server here, so a row with several of them costs
    // several reads.
    for (std::size_t i = 0; i < layout_.size(); ++i) row[i] = Decode(i, message);
    return row;
}

}  // namespace db
