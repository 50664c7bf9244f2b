/*
 * Collects tagged entries into one parameter block, whose bytes are then read with Buffer and
 * Length. The constructor obtains the builder and the destructor disposes of it, and each call
 * reports through a Status of its own.
 */
#pragma once
// The parameter blocks of the client interface (attach, transaction,
// service), built through the client's own builder and released with it.
#include <firebird/Interface.h>

#include <string>

#include "db/client/FbHandles.h"

namespace db {

class XpbBuilder {
public:
    XpbBuilder(const ClientLibrary& lib, unsigned kind) : lib_(lib)
    {
        Status st(lib_);
        builder_ = lib_.util->getXpbBuilder(&st, kind, nullptr, 0);
    }
    ~XpbBuilder()
    {
        if (builder_) builder_->dispose();
    }
    // A copy would dispose of the same builder a second time.
    XpbBuilder(const XpbBuilder&) = delete;
    XpbBuilder& operator=(const XpbBuilder&) = delete;

    void Tag(unsigned char tag)
    {
        Status st(lib_);
        builder_->insertTag(&st, tag);
    }
    void Int(unsigned char tag, int value)
    {
        Status st(lib_);
        builder_->insertInt(&st, tag, value);
    }
    void String(unsigned char tag, const std::string& value)
    {
        Status st(lib_);
        builder_->insertString(&st, tag, value.c_str());
    }
    // The bytes belong to the builder: read them with Length after the last insertion, and use
    // them while this object lives.
    const unsigned char* Buffer()
    {
        Status st(lib_);
        const unsigned char* b = builder_->getBuffer(&st);
        return b;
    }
    unsigned Length()
    {
        Status st(lib_);
        const unsigned n = builder_->getBufferLength(&st);
        return n;
    }

private:
    // Held by reference, so the library must outlive the builder.
    const ClientLibrary& lib_;
    Firebird::IXpbBuilder* builder_ = nullptr;
};


}  // namespace db
