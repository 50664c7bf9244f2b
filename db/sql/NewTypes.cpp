#include "db/sql/NewTypes.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
#include "db/client/DatabaseError.h"
#include "db/client/FbHandles.h"
#include "db/client/Latin1.h"
#include "db/client/OutputMessage.h"
#include "db/sql/Block.h"
#include "db/sql/Session.h"
#include "db/sql/TransactionHandle.h"
#include "db/client/XpbBuilder.h"

namespace db {

namespace {

// Firebird 4's numbers, from its public headers; the Firebird 3 headers this
// layer is built with do not have them.
constexpr unsigned char DpbSetBind = 93;  // isc_dpb_set_bind
constexpr unsigned SqlTimestampTzEx = 32748;
constexpr unsigned SqlTimeTzEx = 32750;
constexpr unsigned SqlInt128 = 32752;
constexpr unsigned SqlTimestampTz = 32754;
constexpr unsigned SqlTimeTz = 32756;
constexpr unsigned SqlDec16 = 32760;
constexpr unsigned SqlDec34 = 32762;
// The catalogue's (RDB$FIELDS.RDB$FIELD_TYPE) for the two types with a zone.
constexpr int FieldTimeTz = 28;
constexpr int FieldTimestampTz = 29;

// "native" for the zones overrides a DataTypeCompatibility of the server's
// configuration, which would describe them without their zone.
constexpr char SessionBinding[] = "int128 to legacy; decfloat to legacy; time zone to native";

const char* const ClientCannotDescribe = "O comando tem uma coluna de um tipo do Firebird 4 que este programa não lê";

struct Shown {
    bool zone = false;    // a value with a time zone
    bool number = false;  // INT128 or DECFLOAT
};

void Look(const ClientLibrary& lib, Firebird::IMessageMetadata* meta, std::string_view text, Shown& shown)
{
    Status st(lib, text);
    for (unsigned i = 0; i < meta->getCount(&st); ++i) {
        switch (meta->getType(&st, i) & ~1u) {
        case SqlTimestampTz:
        case SqlTimeTz:
        case SqlTimestampTzEx:
        case SqlTimeTzEx: shown.zone = true; break;
        case SqlInt128:
        case SqlDec16:
        case SqlDec34: shown.number = true; break;
        default: break;
        }
    }
}

// Parameters count too: a zoned column compared with a parameter is
// compared in the session's zone just the same.
Shown Look(const ClientLibrary& lib, Firebird::IStatement* statement, std::string_view text)
{
    Status st(lib, text);
    Shown shown;
    Ref<Firebird::IMessageMetadata> output(statement->getOutputMetadata(&st));
    Ref<Firebird::IMessageMetadata> input(statement->getInputMetadata(&st));
    Look(lib, output.get(), text, shown);
    Look(lib, input.get(), text, shown);
    return shown;
}

}  // namespace

void NewTypes::AskAtAttach(XpbBuilder& dpb) { dpb.String(DpbSetBind, SessionBinding); }

void NewTypes::Prepare(const std::function<Firebird::IStatement*()>& prepare, std::string_view text,
                       TransactionHandle& tra)
{
    bool askedOlder = false;
    for (;;) {
        Firebird::IStatement* statement = nullptr;
        try {
            statement = prepare();
        } catch (const DatabaseError& e) {
            // The Firebird 3 client's own word for a type it cannot describe
            // comes alone; the server's "Data type unknown" (a marker whose
            // type nothing tells) comes after its Dynamic SQL Error and
            // stands as it is.
            if (e.GdsCode() != isc_dsql_datatype_err) throw;
            if (askedOlder) throw base::Error(ClientCannotDescribe);
            // Which type it was, the client does not say: a zone among them
            // is looked up in the catalogue once the statement is described.
            if (!AskOlderTypes(true, text, tra)) throw;
            askedOlder = true;
            continue;
        }
        const Shown shown = Look(session_.Lib(), statement, text);
        if (shown.zone || olderZones_) RefuseZonedColumn(statement, text, tra);
        if (!shown.zone && !shown.number) return;
        // A zone the catalogue does not name (an expression's), or the new
        // numbers because something undid the attach's request (a SET BIND
        // in a trigger of the database's own): a newer client describes what
        // the program cannot read, so the session asks for older types from
        // now on and the statement is prepared again.
        if (askedOlder || !AskOlderTypes(shown.zone, text, tra)) throw base::Error(ClientCannotDescribe);
        askedOlder = true;
    }
}

bool NewTypes::AskOlderTypes(bool zones, std::string_view text, TransactionHandle& tra)
{
    if (noSetBind_) return false;
    Block binds;
    binds.Body("SET BIND OF INT128 TO LEGACY; SET BIND OF DECFLOAT TO LEGACY;\n");
    if (zones) binds.Body("SET BIND OF TIME ZONE TO LEGACY;\n");
    const std::string block = binds.Text();
    const ClientLibrary& lib = session_.Lib();
    Status st(lib, text, &session_.Faults());
    try {
        // One round trip for all of them.
        tra.Through(session_, [&] {
            session_.Raw()->execute(&st, tra.Started(), 0, block.c_str(), session_.Dialect(), nullptr, nullptr, nullptr,
                                    nullptr);
        });
    } catch (const DatabaseError& e) {
        // A fault is the run's whatever the statement was for.
        if (e.Category() == ErrorCategory::Fault) throw;
        // A server that knows no SET BIND is no Firebird 4: the error that
        // brought us here stands.
        noSetBind_ = true;
        return false;
    }
    ++session_.Counters().executions;
    // From now on a zone no longer shows in a description: the catalogue
    // tells it for every statement.
    if (zones) olderZones_ = true;
    return true;
}

namespace {

std::string ZonedColumnMessage(const std::string& name, int type)
{
    return "A coluna '" + name + "' é do tipo " +
           (type == FieldTimestampTz ? "TIMESTAMP WITH TIME ZONE" : "TIME WITH TIME ZONE") + ", que este programa não lê";
}

// One name of TYPE OF COLUMN's table.column at at: quoted as written,
// otherwise in capitals, as the catalogue holds it. Empty when none.
std::string NameAt(std::string_view text, std::size_t& at)
{
    std::string name;
    if (at < text.size() && text[at] == '"') {
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string_view::npos) return {};
        name = std::string(text.substr(at + 1, end - at - 1));
        at = end + 1;
        return name;
    }
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' || text[at] == '$'))
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++])));
    return name;
}

}  // namespace

void NewTypes::RefuseZonedColumn(Firebird::IStatement* statement, std::string_view text, TransactionHandle& tra)
{
    if (!zoned_) ReadCatalogue(text, tra);
    if (zoned_->empty()) return;
    const ClientLibrary& lib = session_.Lib();
    Status st(lib, text);
    Ref<Firebird::IMessageMetadata> columns(statement->getOutputMetadata(&st));
    for (unsigned i = 0; i < columns->getCount(&st); ++i) {
        const char* relation = columns->getRelation(&st, i);
        const char* field = columns->getField(&st, i);
        if (!relation || !field || !*relation || !*field) continue;
        const auto found = zoned_->find({Latin1ToUtf8(relation), Latin1ToUtf8(field)});
        if (found == zoned_->end()) continue;
        const char* alias = columns->getAlias(&st, i);
        throw base::Error(ZonedColumnMessage(Latin1ToUtf8(alias && *alias ? alias : field), found->second));
    }
    // A block's own variables name no table to the description, yet one of
    // a zoned column's type holds its values in the session's zone just the
    // same: it is refused by the column it takes its type from.
    const std::string upper = [&] {
        std::string u(text);
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u;
    }();
    constexpr std::string_view typeOf = "TYPE OF COLUMN ";
    for (std::size_t at = upper.find(typeOf); at != std::string::npos; at = upper.find(typeOf, at)) {
        at += typeOf.size();
        std::size_t next = at;
        const std::string table = NameAt(text, next);
        if (table.empty() || next >= text.size() || text[next] != '.') continue;
        ++next;
        const std::string column = NameAt(text, next);
        const auto found = zoned_->find({table, column});
        if (found != zoned_->end()) throw base::Error(ZonedColumnMessage(column, found->second));
    }
}

// One statement: the zoned columns of the database's own tables (views
// included), the tables the program reads among them.
void NewTypes::ReadCatalogue(std::string_view text, TransactionHandle& tra)
{
    const ClientLibrary& lib = session_.Lib();
    Status st(lib, text, &session_.Faults());
    Owned<Firebird::IStatement> catalogue(lib, tra.Through(session_, [&] {
        return session_.Raw()->prepare(
            &st, tra.Started(), 0,
            "SELECT TRIM(r.RDB$RELATION_NAME), TRIM(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE"
            " FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
            " WHERE f.RDB$FIELD_TYPE IN (28, 29) AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0",
            session_.Dialect(), Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    }));
    ++session_.Counters().prepares;
    Ref<Firebird::IMessageMetadata> meta(catalogue->getOutputMetadata(&st));
    std::vector<OutColumn> layout;
    Describe(lib, meta.get(), layout, text);
    std::vector<unsigned char> row(meta->getMessageLength(&st));
    std::map<std::pair<std::string, std::string>, int> zoned;
    ++session_.Counters().executions;
    Owned<Firebird::IResultSet> rows(lib, tra.Through(session_, [&] {
        return catalogue->openCursor(&st, tra.Started(), nullptr, nullptr, meta.get(), 0);
    }));
    while (tra.Through(session_, [&] { return rows->fetchNext(&st, row.data()); }) == Firebird::IStatus::RESULT_OK) {
        const Value relation = DecodeColumn(layout[0], row.data());
        const Value field = DecodeColumn(layout[1], row.data());
        const Value type = DecodeColumn(layout[2], row.data());
        const auto* r = std::get_if<std::string>(&relation);
        const auto* f = std::get_if<std::string>(&field);
        const auto* number = std::get_if<std::int64_t>(&type);
        if (r && f && number && (*number == FieldTimeTz || *number == FieldTimestampTz))
            zoned.emplace(std::make_pair(*r, *f), static_cast<int>(*number));
    }
    tra.Through(session_, [&] {
        rows.Close(text, &session_.Faults());
        catalogue.Close(text, &session_.Faults());
    });
    zoned_ = std::move(zoned);
}

}  // namespace db
