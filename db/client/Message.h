#pragma once
// Message buffers: the layout the server describes for a statement's
// output, reading one column of a fetched message, and the input message in
// our own layout, kept from one execution to the next.
#include <firebird/Interface.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "db/client/FbHandles.h"
#include "db/client/Value.h"

namespace db {

// A parameter value; hint says how a date-time or a NULL travels (as DATE,
// TIME or TIMESTAMP; a NULL as whatever the hint names).
struct InParam {
    Value value;
    ColumnType hint = ColumnType::VarChar;
};

struct ColumnInfo {
    std::string name;      // the column's alias: what fields are called
    std::string field;     // the underlying table column, empty for expressions
    std::string relation;  // its table, empty for expressions
    ColumnType type = ColumnType::VarChar;
    int size = 0;          // characters of a text column
};

// Where one output column lies in a message, in the server's own type.
struct OutColumn {
    unsigned type = 0;
    unsigned subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Reads the description of an output message, one checked call at a time.
std::vector<ColumnInfo> Describe(const ClientLibrary& lib, Firebird::IMessageMetadata* meta,
                                 std::vector<OutColumn>& layout, std::string_view text);

inline bool IsNullIn(const OutColumn& c, const unsigned char* message)
{
    ISC_SHORT indicator;
    std::memcpy(&indicator, message + c.nullOffset, sizeof indicator);
    return indicator != 0;
}
// The column's value; a BLOB column gives its id, which the caller reads.
Value DecodeColumn(const OutColumn& c, const unsigned char* message);
// The same for a column known not to be NULL.
Value DecodeValue(const OutColumn& c, const unsigned char* message);
ISC_QUAD BlobIdIn(const OutColumn& c, const unsigned char* message);
// The bytes a fetched message's values take: a text its length, a
// fixed-length text its width, a NULL nothing, any other value its size.
unsigned long long ValueBytesIn(const std::vector<OutColumn>& layout, const unsigned char* message);

// The whole number a key column holds: an integer, a float without a
// fraction, or a text holding nothing but a whole number (blanks around and
// a sign allowed). Keys compare by value, whatever the column stores.
bool WholeNumberValue(const OutColumn& c, const unsigned char* message, std::int64_t& out);
bool WholeNumberOf(const Value& v, std::int64_t& out);

// Parameters in our own layout: the server converts each value to the type
// the statement expects, so a TIMESTAMP parameter compares with a DATE
// column as a date and with a TIME column as its time. The layout is kept
// while the parameters keep their types and their texts fit, so repeated
// executions only write values.
class InputMessage {
public:
    // declaredText: per parameter, the bytes the statement expects when it
    // expects text, else 0. Bind takes exactly one value per parameter.
    explicit InputMessage(std::vector<unsigned> declaredText = {}) : declaredText_(std::move(declaredText)) {}
    void Bind(const ClientLibrary& lib, const std::vector<InParam>& params, std::string_view text);
    Firebird::IMessageMetadata* Meta() const { return meta_.get(); }
    unsigned char* Data() { return buffer_.empty() ? nullptr : buffer_.data(); }

private:
    void Build(const ClientLibrary& lib, std::string_view text);
    unsigned Room(unsigned i) const;

    std::vector<unsigned> declaredText_;
    Ref<Firebird::IMessageMetadata> meta_;
    std::vector<unsigned char> buffer_;
    std::vector<unsigned> types_;     // wire type per parameter, as built
    std::vector<unsigned> capacity_;  // bytes of a text parameter, as built
    std::vector<unsigned> offsets_;
    std::vector<unsigned> nullOffsets_;
    std::vector<unsigned> wantTypes_;  // scratch of one Bind
    std::vector<std::string> texts_;   // scratch of one Bind: LATIN1 texts
};

}  // namespace db
