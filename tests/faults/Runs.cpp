/*
 * Starts the executable as a child process, collects how it ended, and lists or checks a seller's
 * tables. A StartedRun holds its child until Kill or Wait reaps it; both keep the status in
 * status_ and set pid_ to -1, so Wait may follow Kill and the destructor then has nothing left to
 * do. ListTables and BrokenTables both walk the list in Tables() and append the seller to each
 * base name.
 */
#include "Runs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace faults {

namespace {

struct TableColumns {
    const char* baseName;
    std::vector<std::string> columns;  // the order of the rows as well
};

const std::vector<TableColumns>& Tables() {
    static const std::vector<TableColumns> tables = {
        {"ListaLancamentos",
         {"numerovenda", "numerocli", "datasaida", "dataemissao", "contato", "observacoes", "formapagto", "liberado"}},
        {"ListaItens",
         {"numerovenda", "numerolanc", "emissao", "codgrupo", "codproduto", "descricao", "quantidade",
          "valorunititem", "valortotalitem", "excluido"}},
        {"PendenciasCli", {"NumeroVenda", "NumeroCli", "DataEmissao", "QtdeItens", "ValorFat", "ValorPagto", "Saldo"}},
        {"CadClientesEnt",
         {"numerocli", "nome", "cpf_cnpj", "uf", "cep", "endereco", "numero", "complemento", "bairro", "cidade",
          "codmunicipio", "ddd1", "fone1", "ramal1", "ddd2", "fone2", "ramal2", "dddfax", "fax", "ramalfax"}},
        {"CadClientesComod", {"numerocli", "numlancamento", "quantidade", "produto", "marca", "voltagem"}},
    };
    return tables;
}

}  // namespace

StartedRun::StartedRun(const e2e::Workspace& workspace, const std::string& runParameter,
                       const std::vector<std::string>& extraEnv) {
    // Counts across all runs of this process, so runs side by side in one workspace write to
    // different files: run-0.stderr, then run-1.stderr.
    static std::atomic<int> runs{0};
    errFile_ = workspace.Folder() + "/run-" + std::to_string(runs++) + ".stderr";
    std::vector<std::string> extras = {"QUIVORA_HEADLESS=1",
                                       "QUIVORA_CONFIG=" + workspace.Folder() + "/ConnectionDefs_Darvex.ini"};
    extras.insert(extras.end(), extraEnv.begin(), extraEnv.end());
    pid_ = e2e::StartProcess({QUIVORA_EXE, runParameter}, extras, errFile_);
}

StartedRun::~StartedRun() {
    if (pid_ > 0) Kill();
}

void StartedRun::Kill() {
    if (pid_ <= 0) return;
    // A child that has already ended keeps its pid until reaped, so the signal cannot hit another
    // process, and waitpid then yields the child's own exit status.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
}

e2e::RunResult StartedRun::Wait() {
    if (pid_ > 0) {
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    e2e::RunResult result;
    // Death by a signal becomes 128 plus its number, as in a shell: after Kill, SIGKILL (9) gives
    // 137.
    result.exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    std::ifstream in(errFile_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    result.errorText = text.str();
    return result;
}

std::vector<e2e::Row> ListTables(const e2e::Workspace& workspace, const std::string& seller) {
    std::vector<e2e::Row> rows;
    for (const TableColumns& table : Tables()) {
        std::string order;
        for (const std::string& column : table.columns) order += (order.empty() ? "" : ", ") + column;
        // The heading row keeps an empty table visible in the result.
        rows.push_back({std::string("-- ") + table.baseName});
        for (e2e::Row& row : workspace.QueryWorking(
                 "SELECT * FROM " + std::string(table.baseName) + seller + " ORDER BY " + order, table.columns))
            rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> BrokenTables(const e2e::Workspace& workspace, const std::string& seller) {
    std::vector<std::string> broken;
    for (const TableColumns& table : Tables()) {
        const std::string name = table.baseName + seller;
        try {
            // MAX without grouping returns one row even when no relation matches, so a missing
            // table and a null format both give -1. Unquoted names are stored in upper case, hence
            // UPPER.
            const std::string format = workspace.ValueWorking(
                "SELECT COALESCE(MAX(RDB$FORMAT), -1) AS V FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = UPPER('" +
                name + "')");
            std::string columns;
            for (const std::string& column : table.columns) columns += (columns.empty() ? "" : ", ") + column;
            // Naming the columns makes a missing column fail too. This read comes before the
            // format test, so a missing table is reported once, with the database's error.
            workspace.QueryWorking("SELECT FIRST 1 " + columns + " FROM " + name, {});
            if (format == "-1") broken.push_back(name + " without format");
        } catch (const std::exception& e) {
            broken.push_back(name + ": " + e.what());
        }
    }
    return broken;
}

}  // namespace faults
