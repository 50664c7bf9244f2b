#pragma once
// Ownership of Firebird OO-API objects and the status every call reports
// into. Every object the layer receives is held by one of these so that an
// exception never leaks a server resource. free/close/commit/detach release
// the interface themselves when they succeed; only when they fail does
// release() remain to be called.
#include <firebird/Interface.h>

#include <string>
#include <string_view>
#include <utility>

#include "db/client/ClientLibrary.h"

namespace db {

class FaultLatch;

// The status handed to every client call. The interface wrappers run
// checkException after each call, so a failed call raises DatabaseError
// where it is made: a later good call can never hide an earlier failure.
// The statement text, when there is one, travels with the error; a fault
// is told to the connection's latch before it is raised.
class Status : public Firebird::BaseStatusWrapper<Status> {
public:
    explicit Status(const ClientLibrary& lib, std::string_view statementText = {}, FaultLatch* faults = nullptr)
        : BaseStatusWrapper(lib.TakeStatus()), lib_(lib), statementText_(statementText), faults_(faults) {}
    Status(const ClientLibrary& lib, FaultLatch* faults) : Status(lib, {}, faults) {}
    ~Status() { lib_.ReturnStatus(status); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    static void checkException(Status* s)
    {
        if (s->dirty && (s->getState() & Firebird::IStatus::STATE_ERRORS)) s->Throw();
    }
    [[noreturn]] void Throw();

private:
    const ClientLibrary& lib_;
    std::string_view statementText_;
    FaultLatch* faults_;
};

// For the calls whose failure cannot be raised: a rollback or a detach on
// the way out, in a destructor, or while another error is in flight. A
// fault it meets is still kept by the latch, when given one, as a fault
// nobody has been told of yet: the connection's next use, or its
// disconnect, raises it.
class QuietStatus : public Firebird::CheckStatusWrapper {
public:
    explicit QuietStatus(const ClientLibrary& lib, FaultLatch* faults = nullptr)
        : CheckStatusWrapper(lib.TakeStatus()), lib_(lib), faults_(faults) {}
    ~QuietStatus();
    QuietStatus(const QuietStatus&) = delete;
    QuietStatus& operator=(const QuietStatus&) = delete;
    bool Failed() const { return (getState() & Firebird::IStatus::STATE_ERRORS) != 0; }

private:
    const ClientLibrary& lib_;
    FaultLatch* faults_;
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

template <class S> void Finish(Firebird::IStatement* p, S* s) { p->free(s); }
template <class S> void Finish(Firebird::IResultSet* p, S* s) { p->close(s); }
template <class S> void Finish(Firebird::IBlob* p, S* s) { p->close(s); }
template <class S> void Finish(Firebird::IAttachment* p, S* s) { p->detach(s); }
template <class S> void Finish(Firebird::IService* p, S* s) { p->detach(s); }

// What dropping an object runs: its closing call, but for a transaction,
// which is rolled back: a transaction is committed by Transaction::Commit
// alone, never by a handle on its way out.
template <class T, class S> void Abandon(T* p, S* s) { Finish(p, s); }
template <class S> void Abandon(Firebird::ITransaction* p, S* s) { p->rollback(s); }

// An interface with a closing call of its own (free, close, detach).
// Close() runs that call and reports a failure. Dropping it runs it quietly,
// except that a transaction dropped is rolled back. A fault the quiet call
// meets goes to faults, when given.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(const ClientLibrary& lib, T* p, FaultLatch* faults = nullptr) : lib_(&lib), faults_(faults), p_(p) {}
    ~Owned() { Drop(); }
    Owned(Owned&& o) noexcept : lib_(o.lib_), faults_(o.faults_), p_(std::exchange(o.p_, nullptr)) {}
    Owned& operator=(Owned&& o) noexcept
    {
        if (this != &o) {
            Drop();
            lib_ = o.lib_;
            faults_ = o.faults_;
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    void Close(std::string_view statementText = {}, FaultLatch* faults = nullptr)
    {
        if (!p_) return;
        T* p = std::exchange(p_, nullptr);
        Status st(*lib_, statementText, faults ? faults : faults_);
        try {
            Finish(p, &st);
        } catch (...) {
            p->release();
            throw;
        }
    }

    // Hands the interface over without its closing call: for a caller that
    // must end it otherwise (a rollback in place of a commit).
    T* Release() noexcept { return std::exchange(p_, nullptr); }

    // Lets go of the interface without any call to the server: for an
    // object the server ended already, as a detach ends every statement.
    void ReleaseOnly() noexcept
    {
        if (p_) std::exchange(p_, nullptr)->release();
    }

    void Drop() noexcept
    {
        if (!p_) return;
        QuietStatus st(*lib_, faults_);
        Abandon(p_, &st);
        if (st.Failed()) p_->release();
        p_ = nullptr;
    }

private:
    const ClientLibrary* lib_ = nullptr;
    FaultLatch* faults_ = nullptr;
    T* p_ = nullptr;
};

}  // namespace db
