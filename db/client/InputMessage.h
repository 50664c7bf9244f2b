#pragma once
// A statement's input message in our own layout, kept from one execution
// to the next.
#include <firebird/Interface.h>

#include <string>
#include <string_view>
#include <vector>

#include "db/client/Columns.h"
#include "db/client/FbHandles.h"

namespace db {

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
