#pragma once
// Unit ModuloDados: the data module that owns both connections and every
// dataset for the whole run.
#include <memory>
#include <string>

#include "db/sql/Connection.h"
#include "db/dataset/Query.h"
#include "db/dataset/Table.h"
#include "db/sql/Lock.h"

class CatalogueSight;

// The module's two connections, in a part of their own: built before the
// datasets bound to them and destroyed after them.
struct TMDConnections {
    db::Connection ZConnection1;  // the source database
    db::Connection ZConnection2;  // the working database
};

class TMD : public TMDConnections {
public:
    TMD();  // components with their fixed settings; does not connect
    TMD(const TMD&) = delete;
    TMD& operator=(const TMD&) = delete;

    // Reads the configuration, connects both databases and keeps the seller's
    // working tables in shape. Raises on a failed connection.
    void DataModuleCreate();

    // Whether the action may run: false when anything failed at start (a
    // connection, the seller's run lock, the upkeep of the seller's tables;
    // start-up has reported it). Takes the lock when start-up connected
    // without taking it; raises what taking it raises. Without a
    // configuration file the action reports its own first failure.
    bool LockSeller();

    // Ends the work on the working database: its last rows committed before
    // the seller's lock goes, then detached. Raises what the commit or the
    // detach raised, or a fault a rollback met on the way that nothing has
    // told yet.
    void CloseWorkingDatabase();
    // The same for the source database.
    void CloseSourceDatabase();
    // Once both are closed: the engine's validation of the working database
    // after a failed read or write of it, and of the source after a failed
    // write (see db/sql/PageInventory.h), mending the page inventory; raises
    // when that could not be done.
    void VerifyAfterFailedIo();

    // The configuration file start-up looked for and did not find; empty
    // when it was found.
    const std::string& MissingConfiguration() const { return missingConfiguration_; }

    // In their declared order, after the connections.
    db::Query QyStatusLista;
    db::Field& QyStatusListaID;
    db::Field& QyStatusListaIDVENDEDOR;
    db::Field& QyStatusListaDATASAIDA;
    db::Field& QyStatusListaLISTAFINALIZADA;
    db::Query Query1;
    db::Query Query2;
    db::Field& QyStatusListaHORAINICIO;
    db::Field& QyStatusListaHORAFIM;
    db::Query Query3;
    db::Table Table3_TMP;
    db::Query Query1_TMP;
    db::Query Query2_TMP;
    db::Query Query3_TMP;
    db::Query QyCadClientes;
    db::Query QyCadClientesEnt;
    db::Table Table2_TMP;
    db::Query Query4;

private:
    void ConnectAndKeep(const std::string& configurationPath);
    void TakeSellerLock(const CatalogueSight& sight);

    std::unique_ptr<db::NamedLock> sellerLock_;  // released when the run ends
    bool startFailed_ = false;
    std::string missingConfiguration_;
};

// The one data module of the run, set before its creation handler runs.
extern TMD* MD;

// What the run's committed writes left in the working database, per table,
// for the run log: every module's working connection counts into it.
db::WriteTally& RunWrites();

// Where the connection configuration is read from: QUIVORA_CONFIG when set,
// else the fixed path of the platform.
std::string ConfigurationPath();
