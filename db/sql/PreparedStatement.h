#pragma once
// A statement prepared once and run many times: it owns the server's
// statement, the description of its output, its message buffers and the
// translation of its :ParN markers. Made once per distinct text by the
// attachment's statement cache (see StatementCache). Each call that reaches
// the server goes through the gate of the transaction the caller names.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/client/Columns.h"
#include "db/client/Value.h"
#include "db/sql/SqlParameters.h"

namespace Firebird {
class IResultSet;
}

namespace db {

class Status;

class NewTypes;
class Session;
class TransactionHandle;

class PreparedStatement {
public:
    // text is the program's UTF-8 text with markers of the kind given;
    // prepared in tra.
    PreparedStatement(Session& session, NewTypes& types, const std::string& text, Markers markers,
                      TransactionHandle& tra);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    const std::string& Text() const { return text_; }
    Markers MarkerKind() const { return markers_; }
    // For each marker in the text, the index of the parameter bound to it.
    const std::vector<int>& MarkerParameter() const { return markerParameter_; }
    bool ReturnsRows() const { return returnsRows_; }
    bool IsDdl() const { return isDdl_; }

    const std::vector<ColumnInfo>& Columns() const { return columns_; }
    const std::vector<OutColumn>& Layout() const { return layout_; }

    // A statement without a result set; params one per marker. Returns the
    // rows it touched; with returning, the row a RETURNING clause gives.
    unsigned long long Execute(TransactionHandle& tra, const std::vector<InParam>& params,
                               std::vector<Value>* returning = nullptr);
    // The same for a caller that needs no count: one round trip fewer
    // through a server.
    void ExecuteWithoutCount(TransactionHandle& tra, const std::vector<InParam>& params,
                             std::vector<Value>* returning = nullptr);
    // Opens a cursor and hands every fetched message to sink, in order.
    void FetchAll(TransactionHandle& tra, const std::vector<InParam>& params,
                  const std::function<void(const unsigned char*)>& sink);

    // The values of a fetched message; a BLOB is read in tra, which must be
    // the transaction of the fetch or execution that gave the message.
    std::vector<Value> DecodeAll(TransactionHandle& tra, const unsigned char* message) const;

    // The attachment has detached, which freed the statement on the server:
    // only our side is left to let go of.
    void Detached() noexcept;

private:
    // While it runs or its cursor is open: a call it makes (the gate's
    // sending of held rows, a fetch's sink) that would run it again raises
    // std::logic_error instead of overwriting its input or its cursor.
    class InUse {
    public:
        explicit InUse(PreparedStatement& statement);
        ~InUse();
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;

    private:
        PreparedStatement& statement_;
    };

    // Prepares the text on the server and reads what it takes and gives.
    void PrepareOnServer(TransactionHandle& tra);
    // After a cursor the server may still hold: the statement goes, and the
    // next use prepares it afresh.
    void Forget();
    void PrepareAgain(TransactionHandle& tra);
    void Run(TransactionHandle& tra, const std::vector<InParam>& params, std::vector<Value>* returning);
    // Binds params and opens a cursor.
    Firebird::IResultSet* OpenCursor(Status& st, TransactionHandle& tra, const std::vector<InParam>& params);

    Session& session_;
    NewTypes& types_;
    std::string text_;
    Markers markers_;
    std::vector<int> markerParameter_;
    bool returnsRows_ = false;
    bool isDdl_ = false;
    bool forgotten_ = false;
    bool inUse_ = false;
    // The server's statement and the descriptions of its messages: the
    // client's interface, kept out of this header.
    struct ServerSide;
    std::unique_ptr<ServerSide> server_;
    std::vector<ColumnInfo> columns_;
    std::vector<OutColumn> layout_;
    std::vector<unsigned char> outBuffer_;
};

}  // namespace db
