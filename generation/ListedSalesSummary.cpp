// Which listed sales the item walk must read. Every sale listed before
// stays in the list until its date is purged, and most have every shown
// item listed long ago: read item by item, they are what a list waits for
// over a thin link, and they grow with the seller's history. Instead each
// side sums up each sale's lines as one number (bit n for line n, exact for
// lines 0 to 62, -1 beyond): ListaItens the lines it holds (read with the
// sales list), the source the lines of its shown items. A sale needs its
// items read only where the source has a shown line that ListaItens lacks,
// or a line no number holds; the walk then decides item by item as always.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/Error.h"
#include "data/ModuloDados.h"
#include "generation/KeyedReads.h"
#include "generation/Phases.h"

namespace generation {

namespace {

// An item counts as hidden only when every settings row of its product
// hides it, found by the same comparison as the product's own read: then
// the first of them, which decides, hides it too. A product whose rows
// disagree, or whose settings say "S" in any way the engine finds equal,
// counts as shown: its sales are read, and the walk decides as always.
// Only items whose codes lie between those of the hiding rows are looked
// up at all; the others count as shown, which is always safe.
// A NULL line reads as line 0, as the walk reads it.
//
// Most sales' shown lines are those of the sale before (lines 1 to n), so
// the block returns runs: sales FIRSTSALE to LASTSALE, each a sale with
// shown items, whose lines are all LINES.
const db::RangedSelect ShownLines{
    "SELECT numerovenda, IIF(COUNT(IIF(LINE < 0 OR LINE > 62, 1, NULL)) > 0, -1, "
    "SUM(DISTINCT IIF(LINE BETWEEN 0 AND 62, BIN_SHL(CAST(1 AS BIGINT), LINE), NULL))) FROM "
    "(SELECT i.numerovenda, IIF(i.CodGrupo BETWEEN :LOWGROUP AND :HIGHGROUP AND "
    "i.CodProduto BETWEEN :LOWPRODUCT AND :HIGHPRODUCT AND "
    "(SELECT MIN(IIF(s.ExibirNoApp = 'S', 0, 1)) FROM CadProdutosSomaEnt s "
    "WHERE s.CodGrupo = i.CodGrupo AND s.CodProduto = i.CodProduto) = 1, NULL, COALESCE(i.numerolanc, 0)) AS LINE "
    "FROM vendasitens i WHERE i.numerovenda BETWEEN :LO AND :HI) "
    "GROUP BY numerovenda HAVING COUNT(LINE) > 0 ORDER BY numerovenda",
    {{"FIRSTSALE", "TYPE OF COLUMN vendasitens.numerovenda"},
     {"LASTSALE", "TYPE OF COLUMN vendasitens.numerovenda"},
     {"LINES", "BIGINT"}},
    {},
    {{"LOWGROUP", "TYPE OF COLUMN CadProdutosSomaEnt.CodGrupo"},
     {"HIGHGROUP", "TYPE OF COLUMN CadProdutosSomaEnt.CodGrupo"},
     {"LOWPRODUCT", "TYPE OF COLUMN CadProdutosSomaEnt.CodProduto"},
     {"HIGHPRODUCT", "TYPE OF COLUMN CadProdutosSomaEnt.CodProduto"},
     {"SALE", "TYPE OF COLUMN vendasitens.numerovenda"},
     {"SALELINES", "BIGINT"}},
    "SELECT MIN(CodGrupo), MAX(CodGrupo), MIN(CodProduto), MAX(CodProduto) FROM CadProdutosSomaEnt "
    "WHERE ExibirNoApp IS DISTINCT FROM 'S' INTO :LOWGROUP, :HIGHGROUP, :LOWPRODUCT, :HIGHPRODUCT;",
    {"SALE", "SALELINES"},
    "IF (FIRSTSALE IS NOT NULL AND SALE = LASTSALE + 1 AND SALELINES = LINES) THEN LASTSALE = SALE;\n"
    "ELSE BEGIN\n"
    "IF (FIRSTSALE IS NOT NULL) THEN SUSPEND;\n"
    "FIRSTSALE = SALE; LASTSALE = SALE; LINES = SALELINES;\n"
    "END",
    "IF (FIRSTSALE IS NOT NULL) THEN SUSPEND;"};

void AddLines(ListedItems& listed, std::int32_t sale, std::int64_t lines) {
    for (int line = 0; line <= 62; ++line)
        if ((lines >> line) & 1) listed.Add(sale, line);
}

}  // namespace

bool SumUpListedSales(TMD& md, const std::string& seller, const SalesList& list, ItemsAndInvoicesSeen& seen) {
    // The lines ListaItens holds, per sale of the list; -1 where unknown:
    // a sales row without a sale number walks as sale 0, which no row of
    // ListaItens is joined to.
    std::unordered_map<std::int32_t, std::int64_t> listedLines;
    std::size_t r = 0;
    list.Each([&](const ListedRow& row) {
        const std::int64_t lines = row.saleIsNull || r >= list.Lines().size() ? -1 : list.Lines()[r];
        ++r;
        auto [at, added] = listedLines.try_emplace(row.sale, lines);
        if (!added && lines == -1) at->second = -1;
        seen.listCustomers.insert(row.customer);
    });
    if (listedLines.empty()) return true;
    std::vector<std::int64_t> sales;
    for (const auto& [sale, lines] : listedLines) sales.push_back(sale);
    std::sort(sales.begin(), sales.end());

    std::unordered_map<std::int32_t, std::int64_t> shownLines;
    db::Query& source = md.Query1;
    if (!ReadRanges(source, ShownLines, sales, [](db::Query&, int) {},
                    [&] {
                        const std::int64_t lines = source.FieldByName("LINES").AsLargeInt();
                        const std::int64_t last = source.FieldByName("LASTSALE").AsLargeInt();
                        for (std::int64_t sale = source.FieldByName("FIRSTSALE").AsLargeInt(); sale <= last; ++sale)
                            shownLines[static_cast<std::int32_t>(sale)] = lines;
                    }))
        return false;

    std::vector<std::int64_t> linesUnknown;
    for (const auto& [sale, shown] : shownLines) {
        const auto found = listedLines.find(sale);
        if (found == listedLines.end()) continue;
        const std::int64_t listed = found->second;
        if (shown != -1 && listed != -1 && (shown & ~listed) == 0) continue;
        seen.salesToAdd.insert(sale);
        if (listed == -1)
            linesUnknown.push_back(sale);
        else
            AddLines(seen.listed, sale, listed);
    }
    if (linesUnknown.empty()) return true;
    // Those sales' lines, one by one.
    std::sort(linesUnknown.begin(), linesUnknown.end());
    db::Query& keys = md.Query1_TMP;
    const db::KeyedSelect select{"ListaItens" + seller, {"NumeroVenda", "NumeroLanc"}, {"NumeroVenda"}, "", false};
    return ReadListedKeys(keys, select, linesUnknown, [](db::Query&, int) {}, [&](std::size_t) {
        const db::Field& sale = keys.FieldByName("NumeroVenda");
        const db::Field& line = keys.FieldByName("NumeroLanc");
        if (!sale.IsNull() && !line.IsNull()) seen.listed.Add(sale.AsInteger(), line.AsInteger());
    });
}

}  // namespace generation
