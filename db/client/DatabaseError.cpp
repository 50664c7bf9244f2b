#include "db/client/DatabaseError.h"

#include <firebird/Interface.h>

namespace db {

namespace {

bool NamesAny(const std::vector<long>& codes, std::initializer_list<long> wanted)
{
    for (long code : codes)
        for (long w : wanted)
            if (code == w) return true;
    return false;
}

}  // namespace

ErrorCategory Classify(const std::vector<long>& gdsCodes)
{
    // First, since such a report may go on with the error of the statement
    // it broke off.
    //   isc_io_error 335544344, isc_db_corrupt 335544335, isc_bug_check 335544333,
    //   isc_no_priv 335544352, isc_shutdown 335544528, isc_att_shutdown 335544856,
    //   isc_conn_lost 335544648, isc_network_error 335544721,
    //   isc_net_read_err 335544726, isc_net_write_err 335544727,
    //   isc_lost_db_connection 335544741, isc_bad_db_handle 335544324,
    //   isc_read_only_database 335544765, isc_cancelled 335544794,
    //   isc_badpage 335544405, isc_bad_checksum 335544649 (a damaged page
    //   may be told by these alone, without isc_db_corrupt)
    if (NamesAny(gdsCodes, {isc_io_error, isc_db_corrupt, isc_bug_check, isc_no_priv, isc_shutdown, isc_att_shutdown,
                            isc_conn_lost, isc_network_error, isc_net_read_err, isc_net_write_err,
                            isc_lost_db_connection, isc_bad_db_handle, isc_read_only_database, isc_cancelled,
                            isc_badpage, isc_bad_checksum}))
        return ErrorCategory::Fault;
    // A conflict is often told after the statement's own error ("update
    // conflicts with concurrent update", then "lock conflict on no wait
    // transaction"), so every code counts, not only the first.
    //   isc_lock_conflict 335544345, isc_deadlock 335544336,
    //   isc_update_conflict 335544451, isc_lock_timeout 335544510,
    //   isc_obj_in_use 335544453 (a schema change meets a table in use)
    if (NamesAny(gdsCodes, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout, isc_obj_in_use}))
        return ErrorCategory::Conflict;
    // A name or key taken already; in a schema change, usually by a twin
    // change another attachment made at the same moment.
    //   isc_unique_key_violation 335544665, isc_no_dup 335544349,
    //   isc_dyn_dup_table 336068740 "Table @1 already exists",
    //   isc_dyn_dup_index 336068859 "Index @1 already exists"
    if (NamesAny(gdsCodes, {isc_unique_key_violation, isc_no_dup, isc_dyn_dup_table, isc_dyn_dup_index}))
        return ErrorCategory::Duplicate;
    // Only what the engine says about the object's definition: a table it
    // does not know or cannot find by id, a column it does not know. A
    // damaged page, an I/O error or missing rights never land here, so a
    // table that merely failed to read is never taken for a broken one.
    //   isc_dsql_relation_err 335544580 "Table unknown",
    //   isc_relnotdef 335544395 "table @1 is not defined",
    //   isc_dsql_field_err 335544578 "Column unknown",
    //   isc_fldnotdef 335544396 "column @1 is not defined in table @2"
    if (NamesAny(gdsCodes, {isc_dsql_relation_err, isc_relnotdef, isc_dsql_field_err, isc_fldnotdef}))
        return ErrorCategory::ObjectUnusable;
    return ErrorCategory::Other;
}

bool OpenedByAnotherEngine(const DatabaseError& error)
{
    //   isc_already_opened 335545107 "Database already opened with engine
    //   instance, incompatible with current", after an I/O error of the
    //   "lock" operation: another process's embedded engine has the file.
    return error.Names(isc_already_opened);
}

}  // namespace db
