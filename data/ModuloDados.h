#pragma once
// Unit ModuloDados: the data module that owns both connections and every
// dataset for the whole run.
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/Dataset.h"

class TMD {
public:
    TMD();  // components with their fixed settings; does not connect
    TMD(const TMD&) = delete;
    TMD& operator=(const TMD&) = delete;

    // Reads the configuration, connects both databases and keeps the seller's
    // working tables in shape. Raises on a failed connection.
    void DataModuleCreate();

    // In their declared order.
    db::Connection ZConnection1;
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
    db::Connection ZConnection2;
    db::Query Query4;
};

// The one data module of the run, set before its creation handler runs.
extern TMD* MD;

// Where the connection configuration is read from: QUIVORA_CONFIG when set,
// else the fixed path of the platform.
std::string ConfigurationPath();
