#pragma once
// What the list of seller 12 for 05/03/2022 holds after one run on a fresh
// sample: every value as the working tables read it back. Amounts are held at
// single precision (19.9 reads 19.8999996185303), dates as DD/MM/YYYY.
#include <string>
#include <vector>

#include "Workspace.h"

namespace e2e {

struct TableQuery {
    std::string sql;
    std::vector<std::string> columns;
};

// Sale 1007 repeats an item line, and which of the two comes first is not
// fixed; invoice 908's tiny balance is checked on its own.
inline const TableQuery SalesOf12{"SELECT * FROM ListaLancamentos12 ORDER BY numerovenda",
    {"numerovenda", "numerocli", "datasaida", "dataemissao", "contato", "observacoes", "formapagto", "liberado"}};
inline const TableQuery ItemsOf12{"SELECT * FROM ListaItens12 WHERE numerovenda <> 1007 ORDER BY numerovenda, numerolanc",
    {"numerovenda", "numerolanc", "emissao", "codgrupo", "codproduto", "descricao", "quantidade", "valorunititem",
     "valortotalitem", "excluido"}};
inline const TableQuery PendingOf12{"SELECT * FROM PendenciasCli12 WHERE NumeroVenda <> 908 ORDER BY NumeroVenda",
    {"NumeroVenda", "NumeroCli", "DataEmissao", "QtdeItens", "ValorFat", "ValorPagto", "Saldo"}};
inline const TableQuery CustomersOf12{"SELECT * FROM CadClientesEnt12 ORDER BY numerocli",
    {"numerocli", "nome", "cpf_cnpj", "uf", "cep", "endereco", "numero", "complemento", "bairro", "cidade",
     "codmunicipio", "ddd1", "fone1", "ramal1", "ddd2", "fone2", "ramal2", "dddfax", "fax", "ramalfax"}};
inline const TableQuery LoansOf12{"SELECT * FROM CadClientesComod12 ORDER BY numerocli",
    {"numerocli", "numlancamento", "quantidade", "produto", "marca", "voltagem"}};
inline const TableQuery StatusRows{
    "SELECT IDVENDEDOR, DATASAIDA, LISTAFINALIZADA, HORAINICIO, HORAFIM FROM StatusLista ORDER BY ID",
    {"IDVENDEDOR", "DATASAIDA", "LISTAFINALIZADA", "HORAINICIO", "HORAFIM"}};

inline const std::vector<Row> ExpectedSales{
    {"1001", "1", "05/03/2022", "01/03/2022", "Sr. João", "Entregar após as 14h, portão azul", "Boleto 30 dias", "N"},
    // Customer 2's contact texts are all empty: nothing is written.
    {"1002", "2", "05/03/2022", "02/03/2022", Null, Null, Null, "N"},
    {"1004", "1", "05/03/2022", "03/03/2022", "Sr. João", "Entregar após as 14h, portão azul", "Boleto 30 dias", "N"},
    {"1005", "4", "05/03/2022", "03/03/2022", Null, Null, Null, "N"},
    // A contact of blanks in a VARCHAR counts; NULL remarks come over as empty text.
    {"1007", "5", "05/03/2022", Null, "", "", "Dinheiro", "N"},
};

inline const std::vector<Row> ExpectedItems{
    {"1001", "1", "01/03/2022", "BEB", "AGUA-20L", "Água mineral São Lourenço 20 L", "2", "12.5", "25", Null},
    {"1001", "3", "01/03/2022", "DIV", "SUPORTE", "Suporte de mesa", "0.100000001490116", "19.8999996185303",
     "1.99000000953674", Null},
    {"1002", "1", "02/03/2022", "BEB", "AGUA-20L", "Água mineral São Lourenço 20 L", "3", "12.5", "37.5", Null},
    {"1005", "1", "03/03/2022", "BEB", "AGUA-20L", "Água mineral São Lourenço 20 L", "1", "12.5", "12.5", Null},
};

inline const std::vector<Row> ExpectedPending{
    {"901", "1", "01/03/2022", "5.5", "100", "30", "70"},
    {"904", "1", "03/03/2022", "0", "100", "130", "30"},
    {"905", "2", "20/02/2022", "0", "0.100000001490116", "0", "0.100000001490116"},
    {"907", "1", "02/03/2022", "0", "50", "50", "0"},
    {"1002", "2", "02/03/2022", "4", "457.5", "0", "457.5"},
};

inline const std::vector<Row> ExpectedCustomers{
    {"1", "Padaria Ação", "123.456.789-09", "SP", "01310100", "Avenida Paulista", "1000", "Loja 2", "Bela Vista",
     "São Paulo", Null, "11", "32223333", Null, "11", "988887777", Null, Null, Null, Null},
    {"2", "Maria da Conceição", "12.345.678/0001-95", "MG", "30130000", "Rua da Bahia", "55", "", "Centro",
     "Belo Horizonte", Null, "31", "33334444", Null, "", "", Null, Null, Null, Null},
    // No master row: filed under the sale's customer, name and tax number empty.
    {"4", "", "", "RJ", "20040002", "Rua do Ouvidor", "7", "Sobreloja", "Centro", "Rio de Janeiro", Null, "21",
     "25556666", Null, "", "", Null, Null, Null, Null},
    {"5", "  Mercearia Lúcia", "111.222.333-96", "PR", "80010000", "Rua XV de Novembro", "300", "", "Centro",
     "Curitiba", Null, "41", "30307070", Null, "", "", Null, Null, Null, Null},
};

inline const std::vector<Row> ExpectedLoans{
    {"1", "3", "1", "Refrigerador", "Metalfrio", "220V"},
    {"2", "0", "0", "Bebedouro de pressão", "Esmaltec", "220V"},
};

inline std::vector<Row> Rows(const Workspace& workspace, const TableQuery& query) {
    return workspace.QueryWorking(query.sql, query.columns);
}

}  // namespace e2e
