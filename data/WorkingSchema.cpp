#include "data/WorkingSchema.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Text.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include <exception>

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

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return base::SameText(n, name); });
}

void Execute(db::Query& query, const std::string& line) {
    query.Close();
    query.SqlClear();
    query.SqlAdd(line);
    query.ExecSql();
}

}  // namespace

void KeepWorkingSchema(TMD& md) {
    if (md.ZConnection2.Connected() && IsTableNameSafe(SellerCode())) {
        const std::vector<std::string> tables = md.ZConnection2.GetTableNames();
        for (const TableDefinition& definition : Definitions()) {
            const std::string tableName = definition.baseName + SellerCode();
            if (Holds(tables, tableName)) continue;
            // A table that cannot be created is left alone: the column upkeep
            // below reports the one that matters.
            try {
                md.Query1_TMP.Close();
                md.Query1_TMP.SqlClear();
                md.Query1_TMP.SqlAdd(std::string("CREATE TABLE ") + definition.baseName + SellerCode() + " ");
                for (const char* line : definition.lines) md.Query1_TMP.SqlAdd(line);
                md.Query1_TMP.ExecSql();
            } catch (const std::exception&) {
            }
        }

        const std::vector<std::string> columns = md.ZConnection2.GetColumnNames("ListaLancamentos" + SellerCode());
        if (!Holds(columns, "formapagto"))
            Execute(md.Query1_TMP, "Alter Table listalancamentos" + SellerCode() + " ADD formapagto CHAR(36)");
        if (!Holds(columns, "liberado"))
            Execute(md.Query1_TMP, "Alter Table listalancamentos" + SellerCode() + " ADD liberado CHAR(1)");
    }
    md.Query1_TMP.Close();
    md.Query1_TMP.SqlClear();
}
