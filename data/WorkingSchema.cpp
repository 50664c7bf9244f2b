#include "data/WorkingSchema.h"

#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "data/RunLocks.h"
#include "data/SchemaRetry.h"
#include "data/TableState.h"
#include "db/client/DatabaseError.h"

namespace {

struct TableDefinition {
    const char* baseName;
    std::vector<const char*> lines;  // after the first line, which names the table
};

// Sent line by line exactly as the tables were first created, trailing
// blanks included, so every installation has the same definitions.
const std::vector<TableDefinition>& Definitions() {
    static const std::vector<TableDefinition> definitions = {
        {"ListaLancamentos",
         {"(numerocli   INTEGER ", ",numerovenda INTEGER ", ",datasaida   DATE ", ",dataemissao DATE ",
          ",contato     CHAR (54) ", ",observacoes CHAR (240) ", ",formapagto  CHAR (36) ", ");"}},
        {"ListaItens",
         {"(numerovenda    INTEGER ", ",numerolanc     INTEGER ", ",emissao        DATE ",
          ",codgrupo       CHAR (16) ", ",codproduto     CHAR (30) ", ",descricao      CHAR (54) ",
          ",quantidade     FLOAT ", ",valorunititem  FLOAT ", ",valortotalitem FLOAT ", ",excluido       CHAR (1) ",
          ");"}},
        {"CadClientesEnt",
         {"(numerocli    INTEGER ", ",nome         CHAR(54) ", ",cpf_cnpj     CHAR(18) ", ",uf           CHAR(2) ",
          ",cep          CHAR(8) ", ",endereco     CHAR(54) ", ",numero       CHAR(8) ", ",complemento  CHAR(24) ",
          ",bairro       CHAR(24) ", ",cidade       CHAR(24) ", ",codmunicipio INTEGER ", ",ddd1         CHAR(5) ",
          ",fone1        CHAR(10) ", ",ramal1       CHAR(5) ", ",ddd2         CHAR(5) ", ",fone2        CHAR(10) ",
          ",ramal2       CHAR(5) ", ",dddfax       CHAR(5) ", ",fax          CHAR(10) ", ",ramalfax     CHAR(5) ",
          ");"}},
        {"CadClientesComod",
         {"(numerocli     INTEGER ", ",numlancamento INTEGER ", ",quantidade    FLOAT ", ",produto       CHAR(54) ",
          ",marca         CHAR(24) ", ",voltagem      CHAR(8) ", ");"}},
        {"PendenciasCli",
         {"(NumeroVenda INTEGER ", ",NumeroCli   INTEGER ", ",DataEmissao DATE ", ",QtdeItens   FLOAT ",
          ",ValorFat    FLOAT ", ",ValorPagto  FLOAT ", ",Saldo       FLOAT ", ");"}},
    };
    return definitions;
}

// Plain ascending indexes on the columns the runs search by: the purge's
// deletes and the updates of posted rows would otherwise read whole tables.
// No key and no constraint: twin rows stay possible, as other software may
// write them.
struct IndexDefinition {
    const char* prefix;  // followed by the seller code
    const char* baseName;
    const char* column;
};

constexpr IndexDefinition Indexes[] = {
    {"IX_LANC_VENDA_", "ListaLancamentos", "NumeroVenda"},
    {"IX_LANC_SAIDA_", "ListaLancamentos", "DataSaida"},
    {"IX_ITENS_VENDA_", "ListaItens", "NumeroVenda"},
    {"IX_PEND_VENDA_", "PendenciasCli", "NumeroVenda"},
    {"IX_ENT_CLI_", "CadClientesEnt", "NumeroCli"},
    {"IX_COMOD_CLI_", "CadClientesComod", "NumeroCli"},
};

constexpr bool IndexNamesFit() {
    for (const IndexDefinition& index : Indexes)
        if (std::char_traits<char>::length(index.prefix) > LongestNameBeforeSellerCode) return false;
    return true;
}
static_assert(IndexNamesFit(), "an index name would not fit every seller code the table-name test admits");

// The two columns added to the sales list after its first release.
struct AddedColumn {
    const char* name;
    const char* type;
};
constexpr AddedColumn Added[] = {{"formapagto", "CHAR(36)"}, {"liberado", "CHAR(1)"}};

const std::vector<std::string> AddedColumns = {Added[0].name, Added[1].name};

// The columns a usable table has from its creation statement on; the added
// ones are the column upkeep's business.
std::vector<std::string> CreatedColumns(const TableDefinition& definition) {
    std::vector<std::string> columns;
    for (const std::string line : definition.lines) {
        if (line.empty() || (line[0] != '(' && line[0] != ',')) continue;
        std::string name = line.substr(1, line.find(' ') - 1);
        if (!base::HoldsText(AddedColumns, name)) columns.push_back(name);
    }
    return columns;
}

// Every column a table has once the upkeep is done with it.
std::vector<std::string> WholeColumns(const TableDefinition& definition) {
    std::vector<std::string> columns = CreatedColumns(definition);
    if (base::SameText(definition.baseName, "ListaLancamentos"))
        columns.insert(columns.end(), AddedColumns.begin(), AddedColumns.end());
    return columns;
}

std::string CreationText(const TableDefinition& definition, const std::string& seller) {
    std::string text = std::string("CREATE TABLE ") + definition.baseName + seller + " ";
    for (const char* line : definition.lines) text += std::string("\n") + line;
    return text;
}

bool IndexExists(db::Query& query, const std::string& name) {
    query.SetStatement({"SELECT COUNT(*) AS N FROM RDB$INDICES WHERE RDB$INDEX_NAME = :Par0"});
    query.ParamAsString(0, base::AsciiUpper(name));
    query.Open();
    const bool exists = query.FieldByName("N").AsInteger() > 0;
    query.Close();
    return exists;
}

// Whether the catalogue shows the seller's tables as the upkeep leaves them:
// every table whole with the added columns, every index made. Read in the
// run's own attachment and without any lock, so a site that needs nothing
// waits for nobody.
bool NothingToDo(const CatalogueSight& sight, const std::string& seller) {
    for (const TableDefinition& definition : Definitions())
        if (!sight.ShowsWhole(definition.baseName + seller, WholeColumns(definition))) return false;
    for (const IndexDefinition& index : Indexes)
        if (!sight.HasIndex(index.prefix + seller)) return false;
    return true;
}

// Every change runs in a transaction of its own, committed whole or not at
// all, so a run that dies here leaves either the old state or the new one.
// The tables are looked at from an attachment of their own, closed before
// anything changes: a statement that merely tried a broken table keeps it
// "in use" for the attachment that tried it, and the drop would fail.
// A table this upkeep made a moment ago holds nobody's rows: when the
// engine cannot read it at all (a table made right after the repair of a
// dead run's leftovers can come out so), it is made again. Any other table
// that fails to read is left as it is. A fault met here is the working
// database's: its connection ends on it, as on any of its own.
std::vector<TableState> Inspect(db::Connection& working, const std::string& seller,
                                const std::vector<std::string>& madeHere) {
    db::Connection probe;
    static_cast<db::ConnectionSettings&>(probe) = working;
    std::vector<TableState> states;
    try {
        {
            db::Query query(probe);
            for (const TableDefinition& definition : Definitions()) {
                const std::string table = definition.baseName + seller;
                try {
                    states.push_back(InspectTable(query, table, CreatedColumns(definition)));
                } catch (const db::DatabaseError& error) {
                    if (error.Category() == db::ErrorCategory::Fault || !base::HoldsText(madeHere, table)) throw;
                    states.push_back(TableState::Unusable);
                }
            }
        }
        probe.Disconnect();
    } catch (const db::DatabaseError& error) {
        working.MutableFaults().Note(error);
        throw;
    }
    return states;
}

// The catalogue first, in the run's own attachment: tables it shows whole
// cost no attachment and no trial.
std::vector<TableState> States(TMD& md, const std::string& seller, const std::vector<std::string>& madeHere) {
    for (const TableDefinition& definition : Definitions())
        if (!CatalogueShowsWhole(md.Query1_TMP, definition.baseName + seller, CreatedColumns(definition)))
            return Inspect(md.ZConnection2, seller, madeHere);
    return std::vector<TableState>(Definitions().size(), TableState::Usable);
}

// A later failure told after the earlier one it may stem from: a sales list
// that could not be made fails its column statement too.
db::DatabaseError AfterEarlier(const std::optional<db::DatabaseError>& earlier, const db::DatabaseError& later) {
    if (!earlier) return later;
    return db::DatabaseError(std::string(earlier->what()) + "\n" + later.what(), *earlier);
}

// madeHere: the tables earlier passes of this upkeep made, for the next.
void UpkeepPass(TMD& md, const std::string& seller, std::vector<std::string>& madeHere) {
    std::vector<std::string> ready;  // base names of tables usable after this pass
    // Each table is made in a transaction of its own: one that cannot be
    // made (its name held by a view or a procedure, a name too long) does
    // not stop the others, and the first failure is told once the rest is
    // done. A fault (a full disk, a damaged page, rights) stops everything
    // at once: going on after a failed page write can cost the whole file.
    std::optional<db::DatabaseError> creationFailure;
    const std::vector<TableState> states = States(md, seller, madeHere);
    // Every drop before any creation, as they always were.
    for (std::size_t i = 0; i < Definitions().size(); ++i)
        if (states[i] == TableState::Unusable)
            md.ZConnection2.RunInOneTransaction({"DROP TABLE " + (Definitions()[i].baseName + seller)});
    for (std::size_t i = 0; i < Definitions().size(); ++i) {
        const TableDefinition& definition = Definitions()[i];
        switch (states[i]) {
            case TableState::Usable:
                ready.push_back(definition.baseName);
                break;
            case TableState::Unusable:
            case TableState::Missing:
                try {
                    md.ZConnection2.RunInOneTransaction({CreationText(definition, seller)});
                    ready.push_back(definition.baseName);
                    madeHere.push_back(definition.baseName + seller);
                } catch (const db::DatabaseError& error) {
                    if (error.Category() == db::ErrorCategory::Fault) throw;
                    if (!creationFailure) creationFailure = error;
                }
                break;
            case TableState::UnusableWithRows:
            case TableState::NotATable:
                // Rows that can still be read are worth more than a working
                // table: the run reports the database's error instead.
                break;
        }
    }

    // The column statements before the indexes, as they always were.
    std::optional<db::DatabaseError> failure = creationFailure;
    try {
        const std::vector<std::string> columns = md.ZConnection2.GetColumnNames("ListaLancamentos" + seller);
        for (const AddedColumn& column : Added)
            if (!base::HoldsText(columns, column.name))
                md.ZConnection2.RunInOneTransaction({"Alter Table listalancamentos" + seller + " ADD " +
                                                          column.name + " " + column.type});
    } catch (const db::DatabaseError& error) {
        // It fails when the sales list could not be made; the tables that
        // were made still get their indexes.
        if (error.Category() == db::ErrorCategory::Fault) throw;
        failure = AfterEarlier(creationFailure, error);
    }

    std::vector<std::string> indexes;
    for (const IndexDefinition& index : Indexes) {
        const std::string name = index.prefix + seller;
        if (base::HoldsText(ready, index.baseName) && !IndexExists(md.Query1_TMP, name))
            indexes.push_back("CREATE INDEX " + name + " ON " + index.baseName + seller + " (" + index.column + ")");
    }
    if (!indexes.empty()) {
        try {
            md.ZConnection2.RunInOneTransaction(indexes);
        } catch (const db::DatabaseError& error) {
            if (error.Category() == db::ErrorCategory::Fault) throw;
            throw AfterEarlier(failure, error);
        }
    }
    if (failure) throw *failure;
}

}  // namespace

CatalogueSight ReadSchemaSight(TMD& md, const std::vector<std::string>& moreTables) {
    const std::string seller = SellerSuffix();
    std::vector<std::string> tables = moreTables;
    for (const TableDefinition& definition : Definitions()) tables.push_back(definition.baseName + seller);
    std::vector<std::string> indexes;
    for (const IndexDefinition& index : Indexes) indexes.push_back(index.prefix + seller);
    return ReadCatalogue(md.Query1_TMP, tables, indexes);
}

void KeepWorkingSchema(TMD& md, const CatalogueSight* sight) {
    if (md.ZConnection2.Connected() && IsTableNameSafe(SellerCode())) {
        const std::string seller = SellerSuffix();
        if (!NothingToDo(sight ? *sight : ReadSchemaSight(md, {}), seller)) {
            const std::unique_ptr<db::NamedLock> schemaLock = LockSchema(md.ZConnection2);
            // Looked at again under the lock: the run that held it may have
            // made the very tables this one found missing.
            std::vector<std::string> madeHere;
            WithRetries([&] { UpkeepPass(md, seller, madeHere); });
            schemaLock->Release();
        }
    }
    md.Query1_TMP.SqlClear();
}
