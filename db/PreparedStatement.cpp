#include "db/PreparedStatement.h"

#include "db/Attachment.h"
#include "db/Connection.h"
#include "db/Latin1.h"
#include "db/SqlParameters.h"

namespace db {

namespace {

std::string ReadBlob(Attachment& att, ISC_QUAD id, std::string_view text)
{
    const ClientLibrary& lib = att.Lib();
    Status st(lib, text);
    Owned<Firebird::IBlob> blob(lib, att.Raw()->openBlob(&st, att.Transaction(), &id, 0, nullptr));
    std::string data;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT) break;
        data.append(chunk, got);
    }
    blob.Close(text);
    return data;
}

}  // namespace

PreparedStatement::PreparedStatement(Attachment& att, const std::string& text, int dialect) : att_(att), text_(text)
{
    TranslatedStatement translated = TranslateParameters(text);
    markerParameter_ = std::move(translated.markerParameter);
    const std::string latin1 = Utf8ToLatin1(translated.text);

    const ClientLibrary& lib = att.Lib();
    Status st(lib, text_);
    Firebird::ITransaction* tra = att.Transaction();
    statement_ = Owned<Firebird::IStatement>(
        lib, att.Raw()->prepare(&st, tra, 0, latin1.c_str(), static_cast<unsigned>(dialect),
                                Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    ++att.Counters().prepares;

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

unsigned long long PreparedStatement::Execute(const std::vector<InParam>& params, std::vector<Value>* returning)
{
    const ClientLibrary& lib = att_.Lib();
    Status st(lib, text_);
    input_.Bind(lib, params, text_);
    const bool hasOutput = !columns_.empty();
    ++att_.Counters().executions;
    statement_->execute(&st, att_.Transaction(), input_.Meta(), input_.Data(), hasOutput ? output_.get() : nullptr,
                        hasOutput ? outBuffer_.data() : nullptr);
    const unsigned long long affected = statement_->getAffectedRecords(&st);
    if (returning && hasOutput) *returning = DecodeAll(outBuffer_.data());
    return affected;
}

void PreparedStatement::FetchAll(const std::vector<InParam>& params,
                                 const std::function<void(const unsigned char*)>& sink)
{
    const ClientLibrary& lib = att_.Lib();
    Status st(lib, text_);
    input_.Bind(lib, params, text_);
    ++att_.Counters().executions;
    Owned<Firebird::IResultSet> cursor(
        lib, statement_->openCursor(&st, att_.Transaction(), input_.Meta(), input_.Data(), output_.get(), 0));
    while (cursor->fetchNext(&st, outBuffer_.data()) == Firebird::IStatus::RESULT_OK) sink(outBuffer_.data());
    cursor.Close(text_);
}

Value PreparedStatement::Decode(std::size_t column, const unsigned char* message) const
{
    const OutColumn& c = layout_[column];
    if (c.type != SQL_BLOB || IsNullIn(c, message)) return DecodeColumn(c, message);
    const std::string data = ReadBlob(att_, BlobIdIn(c, message), text_);
    return c.subType == 1 ? Latin1ToUtf8(data) : data;
}

std::vector<Value> PreparedStatement::DecodeAll(const unsigned char* message) const
{
    std::vector<Value> row(layout_.size());
    for (std::size_t i = 0; i < layout_.size(); ++i) row[i] = Decode(i, message);
    return row;
}

}  // namespace db
