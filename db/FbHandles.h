#pragma once
// Ownership of Firebird OO-API objects. Every object the layer receives is
// held by one of these so that an exception never leaks a server resource.
// free/close/commit/detach release the interface themselves when they
// succeed; only when they fail does release() remain to be called.
#include <firebird/Interface.h>

#include <string>
#include <utility>

#include "db/ClientLibrary.h"

namespace db {

// A status vector from the loaded library, checked after each call.
class Status {
public:
    explicit Status(const ClientLibrary& lib) : lib_(lib), status_(lib.master->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    bool Failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    // Raises DatabaseError when the last call failed.
    void Check(const std::string& statementText = std::string());
    [[noreturn]] void Throw(const std::string& statementText);

private:
    const ClientLibrary& lib_;
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// A reference-counted interface released when the holder goes.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { Reset(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o) {
            Reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void Reset(T* p = nullptr)
    {
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

inline void Finish(Firebird::IStatement* p, Firebird::CheckStatusWrapper* s) { p->free(s); }
inline void Finish(Firebird::IResultSet* p, Firebird::CheckStatusWrapper* s) { p->close(s); }
inline void Finish(Firebird::IBlob* p, Firebird::CheckStatusWrapper* s) { p->close(s); }
inline void Finish(Firebird::ITransaction* p, Firebird::CheckStatusWrapper* s) { p->commit(s); }
inline void Finish(Firebird::IAttachment* p, Firebird::CheckStatusWrapper* s) { p->detach(s); }

// An interface with a closing call of its own (free, close, commit, detach).
// Dropping it quietly runs that call; Close() runs it and reports a failure.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(const ClientLibrary& lib, T* p) : lib_(&lib), p_(p) {}
    ~Owned() { Drop(); }
    Owned(Owned&& o) noexcept : lib_(o.lib_), p_(std::exchange(o.p_, nullptr)) {}
    Owned& operator=(Owned&& o) noexcept
    {
        if (this != &o) {
            Drop();
            lib_ = o.lib_;
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void Close(const std::string& statementText = std::string())
    {
        if (!p_) return;
        Status st(*lib_);
        Finish(p_, st.get());
        T* p = std::exchange(p_, nullptr);
        if (st.Failed()) {
            p->release();
            st.Throw(statementText);
        }
    }

    void Drop() noexcept
    {
        if (!p_) return;
        Status st(*lib_);
        Finish(p_, st.get());
        if (st.Failed()) p_->release();
        p_ = nullptr;
    }

private:
    const ClientLibrary* lib_ = nullptr;
    T* p_ = nullptr;
};

}  // namespace db
