/*
 * Starts the executable as a child process with its own environment and error file, and reads a
 * seller's tables back to compare or check them. The constructor forks and returns at once, so
 * several runs can overlap; Wait or Kill then reaps the child and keeps its status. The process id
 * doubles as the state: positive while the child is unreaped, -1 afterwards. Both table functions
 * walk one shared list of base names and columns, appending the seller to each name, so
 * "ListaItens" and "12" give ListaItens12.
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
    // Counted across the whole process, so runs sharing a workspace still write to different error
    // files.
    static std::atomic<int> runs{0};
    errFile_ = workspace.Folder() + "/run-" + std::to_string(runs++) + ".stderr";
    std::vector<std::string> extras = {"QUIVORA_HEADLESS=1",
                                       "QUIVORA_CONFIG=" + workspace.Folder() + "/ConnectionDefs_Darvex.ini"};
    extras.insert(extras.end(), extraEnv.begin(), extraEnv.end());
    // A variable given here replaces the inherited one: the first of two
    // entries of the same name is the one a program reads.
    const auto given = [&](const std::string& entry) {
        // The comparison includes the equals sign, so QUIVORA_CONFIG=x replaces an inherited
        // QUIVORA_CONFIG but leaves a QUIVORA_CONFIG_DIR alone.
        for (const std::string& extra : extras)
            if (extra.compare(0, extra.find('=') + 1, entry, 0, extra.find('=') + 1) == 0) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!given(*e)) env.emplace_back(*e);
    env.insert(env.end(), extras.begin(), extras.end());
    std::vector<char*> envp;
    // These pointers refer into env, which must not change or go away before execve. All strings
    // are built before the fork, leaving the child only system calls to make.
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string exe = QUIVORA_EXE;
    char* args[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(runParameter.c_str()), nullptr};

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        const int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(err, 2);
        execve(args[0], args, envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; Wait then reports 127.
        _exit(127);
    }
}

StartedRun::~StartedRun() {
    if (pid_ > 0) Kill();
}

void StartedRun::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    // Marks the child as reaped, so a later Kill or the destructor cannot signal a process that
    // has since received the same id.
    pid_ = -1;
}

e2e::RunResult StartedRun::Wait() {
    if (pid_ > 0) {
        waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    e2e::RunResult result;
    // A run ended by a signal gives 128 plus its number: after Kill, SIGKILL is 9 and the result
    // is 137.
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
        // Sorting by every listed column leaves ties only between identical rows, so two listings
        // of equal data compare equal.
        for (const std::string& column : table.columns) order += (order.empty() ? "" : ", ") + column;
        // The heading row is added even for an empty table, which keeps the tables apart in the
        // flat list.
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
            // MAX yields one row even when no relation matches, so -1 stands for an absent table
            // as well as a null format.
            const std::string format = workspace.ValueWorking(
                "SELECT COALESCE(MAX(RDB$FORMAT), -1) AS V FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = UPPER('" +
                name + "')");
            std::string columns;
            for (const std::string& column : table.columns) columns += (columns.empty() ? "" : ", ") + column;
            workspace.QueryWorking("SELECT FIRST 1 " + columns + " FROM " + name, {});
            // Checked only after the read succeeded: a missing table throws there and is listed
            // once, with the error's text.
            if (format == "-1") broken.push_back(name + " without format");
        } catch (const std::exception& e) {
            broken.push_back(name + ": " + e.what());
        }
    }
    return broken;
}

}  // namespace faults
