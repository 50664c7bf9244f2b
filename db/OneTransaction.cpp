#include "db/OneTransaction.h"

#include <firebird/Interface.h>

#include "db/Attachment.h"
#include "db/Connection.h"
#include "db/FbHandles.h"
#include "db/Latin1.h"

namespace db {

void RunInOneTransaction(Connection& connection, const std::vector<std::string>& statements)
{
    Attachment& att = connection.Live();
    const ClientLibrary& lib = att.Lib();
    // Statements prepared earlier may describe a layout about to change.
    att.ForgetStatements();

    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_nowait};
    Status st(lib);
    Firebird::ITransaction* tra = att.Raw()->startTransaction(st.get(), sizeof tpb, tpb);
    st.Check();
    // Until the commit succeeds, leaving this scope rolls everything back.
    struct Rollback {
        const ClientLibrary& lib;
        Firebird::ITransaction* tra;
        ~Rollback()
        {
            if (!tra) return;
            Status quiet(lib);
            tra->rollback(quiet.get());
            if (quiet.Failed()) tra->release();
        }
    } pending{lib, tra};

    for (const std::string& text : statements) {
        att.Raw()->execute(st.get(), tra, 0, Utf8ToLatin1(text).c_str(), 3, nullptr, nullptr, nullptr, nullptr);
        st.Check(text);
    }
    tra->commit(st.get());
    st.Check();
    pending.tra = nullptr;
}

}  // namespace db
