#include "db/Lock.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "db/Attachment.h"
#include "db/Connection.h"
#include "db/FbHandles.h"
#include "db/Latin1.h"

namespace db {

namespace {

std::vector<unsigned char> LockTransactionParameters(int timeoutSeconds)
{
    std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version};
    if (timeoutSeconds <= 0) {
        tpb.push_back(isc_tpb_nowait);
        return tpb;
    }
    tpb.push_back(isc_tpb_wait);
    tpb.push_back(isc_tpb_lock_timeout);
    tpb.push_back(4);
    for (int shift = 0; shift < 32; shift += 8) tpb.push_back(static_cast<unsigned char>(timeoutSeconds >> shift));
    return tpb;
}

// A wait that ran out, or a conflict when no wait was asked for: the name is
// held elsewhere. The rows are never committed, so a duplicate key, which
// is what a unique-key wait that ran out reports, means the same. Any other
// failure is an ordinary database error.
bool HeldElsewhere(const ISC_STATUS* vector)
{
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds && (value == isc_lock_timeout || value == isc_lock_conflict ||
                                    value == isc_unique_key_violation || value == isc_no_dup))
            return true;
        if (kind == isc_arg_cstring) ++p;  // length, then the text
    }
    return false;
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

}  // namespace

NamedLock::NamedLock(Connection& connection, const std::string& table, const std::string& name, int timeoutSeconds)
{
    // The wait is ours, not the engine's: an attachment waiting inside the
    // engine cannot answer the engine's requests to let go of the metadata it
    // caches, and a holder that changes the schema meanwhile would wait for it
    // in turn until the time-out ran out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (auto pause = std::chrono::milliseconds(20);; pause = std::min(pause * 2, std::chrono::milliseconds(250))) {
        try {
            TryOnce(connection, table, name);
            return;
        } catch (const LockTimeout&) {
            if (std::chrono::steady_clock::now() + pause > deadline) throw;
        }
        std::this_thread::sleep_for(pause);
    }
}

void NamedLock::TryOnce(Connection& connection, const std::string& table, const std::string& name)
{
    Attachment& att = connection.Live();
    lib_ = &att.Lib();
    const std::vector<unsigned char> tpb = LockTransactionParameters(0);
    Status st(*lib_);
    transaction_ = att.Raw()->startTransaction(st.get(), static_cast<unsigned>(tpb.size()), tpb.data());
    st.Check();

    const std::string text = "INSERT INTO " + table + " (Nome) VALUES (" + Quoted(name) + ")";
    att.Raw()->execute(st.get(), transaction_, 0, Utf8ToLatin1(text).c_str(), 3, nullptr, nullptr, nullptr, nullptr);
    if (st.Failed()) {
        const bool heldElsewhere = HeldElsewhere(reinterpret_cast<const ISC_STATUS*>(st.get()->getErrors()));
        try {
            st.Throw(text);
        } catch (const base::Error& error) {
            Release();
            if (heldElsewhere) throw LockTimeout(error.what());
            throw;
        }
    }
}

NamedLock::~NamedLock() { Release(); }

void NamedLock::Release()
{
    if (!transaction_) return;
    Status st(*lib_);
    // Rolled back, never committed: the row never existed for anyone else.
    transaction_->rollback(st.get());
    if (st.Failed()) transaction_->release();
    transaction_ = nullptr;
}

}  // namespace db
