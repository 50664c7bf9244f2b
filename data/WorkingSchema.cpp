#include "data/WorkingSchema.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "data/RunLocks.h"
#include "data/TableState.h"
#include "db/DatabaseError.h"
#include "db/OneTransaction.h"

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

// The two columns added after the sales list's first release.
const char* const AddedColumns[] = {"formapagto", "liberado"};

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return base::SameText(n, name); });
}

// The columns a usable table has from its creation statement on; the added
// ones are the column upkeep's business.
std::vector<std::string> CreatedColumns(const TableDefinition& definition) {
    std::vector<std::string> columns;
    for (const std::string line : definition.lines) {
        if (line.empty() || (line[0] != '(' && line[0] != ',')) continue;
        std::string name = line.substr(1, line.find(' ') - 1);
        if (!Holds({AddedColumns[0]}, name)) columns.push_back(name);
    }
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

// One look at the seller's tables and whatever changes they need. Every
// change runs in a transaction of its own, committed whole or not at all,
// so a run that dies here leaves either the old state or the new one.
// The tables are looked at from an attachment of their own, closed before
// anything changes: a statement that merely tried a broken table keeps it
// "in use" for the attachment that tried it, and the drop would fail.
std::vector<TableState> Inspect(const db::Connection& working, const std::string& seller) {
    db::Connection probe;
    probe.HostName = working.HostName;
    probe.Port = working.Port;
    probe.Database = working.Database;
    probe.LibraryLocation = working.LibraryLocation;
    probe.User = working.User;
    probe.Password = working.Password;
    std::vector<TableState> states;
    {
        db::Query query(probe);
        for (const TableDefinition& definition : Definitions())
            states.push_back(InspectTable(query, definition.baseName + seller, CreatedColumns(definition)));
    }
    probe.Disconnect();
    return states;
}

// The catalogue first, in the run's own attachment: a complete site, the
// usual case, then costs no attachment and no trial of its tables.
std::vector<TableState> States(TMD& md, const std::string& seller) {
    for (const TableDefinition& definition : Definitions())
        if (!CatalogueShowsWhole(md.Query1_TMP, definition.baseName + seller, CreatedColumns(definition)))
            return Inspect(md.ZConnection2, seller);
    return std::vector<TableState>(Definitions().size(), TableState::Usable);
}

void UpkeepPass(TMD& md, const std::string& seller) {
    std::vector<std::string> drops, creations;
    std::vector<std::string> ready;  // base names of tables usable after this pass
    const std::vector<TableState> states = States(md, seller);
    for (std::size_t i = 0; i < Definitions().size(); ++i) {
        const TableDefinition& definition = Definitions()[i];
        const std::string table = definition.baseName + seller;
        switch (states[i]) {
            case TableState::Usable:
                ready.push_back(definition.baseName);
                break;
            case TableState::Unusable:
                drops.push_back("DROP TABLE " + table);
                [[fallthrough]];
            case TableState::Missing:
                creations.push_back(CreationText(definition, seller));
                ready.push_back(definition.baseName);
                break;
            case TableState::UnusableWithRows:
            case TableState::NotATable:
                // Rows that can still be read are worth more than a working
                // table: the run reports the database's error instead.
                break;
        }
    }
    for (const std::string& drop : drops) db::RunInOneTransaction(md.ZConnection2, {drop});
    // One transaction for all of them: a run that dies while they are being
    // made leaves none of them behind.
    if (!creations.empty()) db::RunInOneTransaction(md.ZConnection2, creations);

    const std::vector<std::string> columns = md.ZConnection2.GetColumnNames("ListaLancamentos" + seller);
    if (!Holds(columns, "formapagto"))
        db::RunInOneTransaction(md.ZConnection2, {"Alter Table listalancamentos" + seller + " ADD formapagto CHAR(36)"});
    if (!Holds(columns, "liberado"))
        db::RunInOneTransaction(md.ZConnection2, {"Alter Table listalancamentos" + seller + " ADD liberado CHAR(1)"});

    std::vector<std::string> indexes;
    for (const IndexDefinition& index : Indexes) {
        const std::string name = index.prefix + seller;
        if (Holds(ready, index.baseName) && !IndexExists(md.Query1_TMP, name))
            indexes.push_back("CREATE INDEX " + name + " ON " + index.baseName + seller + " (" + index.column + ")");
    }
    if (!indexes.empty()) db::RunInOneTransaction(md.ZConnection2, indexes);
}

// A schema statement can fail because something else changed the schema at
// the same moment (a run of an older release, another program). Each attempt
// looks at the tables afresh, so what the other side did is not done twice;
// a failure that outlasts the attempts is reported, never ignored.
template <typename Pass>
void WithRetries(Pass pass) {
    constexpr int Attempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            pass();
            return;
        } catch (const db::DatabaseError&) {
            if (attempt == Attempts) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
        }
    }
}

}  // namespace

void KeepWorkingSchema(TMD& md) {
    if (md.ZConnection2.Connected() && IsTableNameSafe(SellerCode())) {
        const std::string seller = SellerSuffix();
        // Held for the check as well: a run whose tables are complete only
        // reads, and lets the next run in at once.
        const std::unique_ptr<db::NamedLock> schemaLock = LockSchema(md.ZConnection2);
        WithRetries([&] { UpkeepPass(md, seller); });
    }
    md.Query1_TMP.Close();
    md.Query1_TMP.SqlClear();
}
