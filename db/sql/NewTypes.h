#pragma once
// Firebird 4's types on one attachment, the same with every client from 3.0
// up.
//
// At attach a server of 4.0 or newer is asked to describe INT128 as BIGINT
// and DECFLOAT as DOUBLE PRECISION, which the program holds without loss of
// what it keeps (a value that does not fit is the server's error, never a
// cut value), and values with a time zone as they are, whatever its
// DataTypeCompatibility says: a column with a time zone then always shows,
// as a zoned type to a newer client and as a type it cannot describe to the
// Firebird 3 client. A Firebird 3 server ignores the request; nothing here
// costs it a round trip.
//
// A column with a time zone is refused by name and type: the server would
// compare it with the program's dates in the session's zone, not the
// value's own, and a day's selection could silently lose sales. Which
// columns have one is the catalogue's word, read once per attachment, when a
// statement first shows a zone; from then on every statement's columns are
// looked up there, whatever they are described as.
#include <firebird/Interface.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace db {

class Session;
class TransactionHandle;
class XpbBuilder;

class NewTypes {
public:
    explicit NewTypes(Session& session) : session_(session) {}
    NewTypes(const NewTypes&) = delete;
    NewTypes& operator=(const NewTypes&) = delete;

    // The request of the attach.
    static void AskAtAttach(XpbBuilder& dpb);

    // Prepares a statement by calling prepare, again when the session has to
    // describe it in older types, and raises base::Error for a column with a
    // time zone. prepare raises the client's error or gives the statement,
    // which its caller keeps.
    // The calls it makes itself run in tra.
    void Prepare(const std::function<Firebird::IStatement*()>& prepare, std::string_view text, TransactionHandle& tra);

private:
    // SET BIND for the rest of the session: the new numbers in older types,
    // and with zones, zoned values without their zone. False on a server that
    // knows no SET BIND.
    bool AskOlderTypes(bool zones, std::string_view text, TransactionHandle& tra);
    void RefuseZonedColumn(Firebird::IStatement* statement, std::string_view text, TransactionHandle& tra);
    void ReadCatalogue(std::string_view text, TransactionHandle& tra);

    Session& session_;
    bool olderZones_ = false;  // zoned values are described without their zone
    bool noSetBind_ = false;   // the server refused SET BIND once
    // (table, column), as UTF-8, to the catalogue's type number.
    std::optional<std::map<std::pair<std::string, std::string>, int>> zoned_;
};

}  // namespace db
