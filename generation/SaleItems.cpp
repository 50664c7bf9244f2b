#include <algorithm>
#include <limits>
#include <unordered_set>

#include "data/ModuloDados.h"
#include "generation/KeyedReads.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

namespace generation {

std::int32_t ProductNumber(ItemsAndInvoicesSeen& seen, const std::string& group, const std::string& product) {
    std::string key = group;
    key += '\0';
    key += product;
    auto [at, added] = seen.productIds.try_emplace(std::move(key), static_cast<std::int32_t>(seen.products.size()));
    if (added) {
        seen.products.emplace_back(group, product);
        seen.productVisible.push_back(-1);
    }
    return at->second;
}

namespace {

// Listed unless the product's settings say otherwise: a product without a
// settings row shows, one with a row shows only for "S" exactly.
bool ReadItemVisibility(TMD& md, const std::string& group, const std::string& product) {
    md.Query2.SetStatement({"SELECT * FROM CadProdutosSomaEnt",
                            "WHERE",
                            "CodGrupo   = :Par0 and",
                            "CodProduto = :Par1"});
    md.Query2.ParamAsString(0, group);
    md.Query2.ParamAsString(1, product);
    md.Query2.Open();
    if (md.Query2.RecordCount() == 0) return true;
    return md.Query2.FieldByName("ExibirNoApp").AsString() == "S";
}

// A site has a few dozen products and lists each in thousands of items: each
// product's settings are read once, when an item of it is first met.
bool ProductIsVisible(TMD& md, ItemsAndInvoicesSeen& seen, std::int32_t number) {
    signed char& visible = seen.productVisible[static_cast<std::size_t>(number)];
    if (visible < 0) {
        const auto& [group, product] = seen.products[static_cast<std::size_t>(number)];
        visible = ReadItemVisibility(md, group, product) ? 1 : 0;
    }
    return visible == 1;
}

bool ItemIsVisible(TMD& md, ItemsAndInvoicesSeen& seen) {
    db::Query& item = md.Query1;
    return ProductIsVisible(
        md, seen, ProductNumber(seen, item.FieldByName("CodGrupo").AsString(), item.FieldByName("CodProduto").AsString()));
}

void AppendItem(TMD& md, ListedItems& listed) {
    db::Query& item = md.Query1;
    db::Query& items = md.Query3_TMP;
    // An item listed once is never touched again, even when the source changed.
    const std::int32_t sale = item.FieldByName("NumeroVenda").AsInteger();
    const std::int32_t line = item.FieldByName("NumeroLanc").AsInteger();
    if (listed.Contains(sale, line)) return;
    items.Insert();
    for (const char* column : {"NumeroVenda", "NumeroLanc", "Emissao", "CodGrupo", "CodProduto", "Descricao",
                               "Quantidade", "ValorUnitItem", "ValorTotalItem"})
        items.FieldByName(column).SetAsString(item.FieldByName(column).AsString());
    PostRow(items, "ListaItens");
    listed.Add(sale, line);
}

// Whether the sale has an item to add: one whose product shows and whose
// line is not listed yet. The products are asked about in the order the
// sale's own walk would ask, item by item, so a product whose settings
// cannot be read stops the run at the same place.
bool SaleHasItemToAdd(TMD& md, ItemsAndInvoicesSeen& seen, std::int32_t sale) {
    if (seen.summarised) return seen.salesToAdd.count(sale) > 0;
    const auto range = seen.itemsOfSale.find(sale);
    if (range == seen.itemsOfSale.end()) return false;
    for (std::size_t i = range->second.first; i < range->second.second; ++i) {
        const ItemsAndInvoicesSeen::SourceItem& item = seen.sourceItems[i];
        if (ProductIsVisible(md, seen, item.product) && !seen.listed.Contains(sale, item.line)) return true;
    }
    return false;
}

// The whole items of every listed sale with an item to add, in one read
// into Query1. Only once every product's settings are known: asking a
// product's settings now, ahead of the walk, would move a failure of that
// read to before the rows the walk writes first.
void ReadWholeItems(TMD& md, const SalesList& list, ItemsAndInvoicesSeen& seen) {
    for (signed char visible : seen.productVisible)
        if (visible < 0) return;
    std::vector<std::int64_t> sales;
    list.Each([&](const ListedRow& row) {
        if (seen.wholeItemsPlace.count(row.sale) == 0 && SaleHasItemToAdd(md, seen, row.sale)) {
            seen.wholeItemsPlace.emplace(row.sale, static_cast<std::int64_t>(sales.size()));
            sales.push_back(row.sale);
        }
    });
    if (sales.empty()) return;
    // An item every settings row of whose product hides it is left out: its
    // own read would find the first of them, which hides it too.
    const db::KeyedSelect select{"vendasitens",
                                 {"NumeroVenda", "NumeroLanc", "Emissao", "CodGrupo", "CodProduto", "Descricao",
                                  "Quantidade", "ValorUnitItem", "ValorTotalItem"},
                                 {"numerovenda"},
                                 "numerolanc",
                                 false,
                                 {},
                                 "(SELECT MIN(IIF(s.ExibirNoApp = 'S', 0, 1)) FROM CadProdutosSomaEnt s "
                                 "WHERE s.CodGrupo = vendasitens.CodGrupo AND s.CodProduto = vendasitens.CodProduto) "
                                 "IS DISTINCT FROM 1"};
    seen.wholeItemsOpen = ReadListedKeys(md.Query1, select, sales, [](db::Query&, int) {}, nullptr, true);
    if (!seen.wholeItemsOpen) seen.wholeItemsPlace.clear();
}

// The sale's items as the read before the walk holds them; false when they
// are not there.
bool CopyItemsFromOpenRead(TMD& md, ItemsAndInvoicesSeen& seen, std::int32_t sale) {
    if (!seen.wholeItemsOpen) return false;
    const auto found = seen.wholeItemsPlace.find(sale);
    if (found == seen.wholeItemsPlace.end()) return false;
    db::Query& items = md.Query1;
    if (!items.Locate(db::KeyPlaceColumn, {found->second})) return true;  // a sale without items
    while (!items.Eof() && items.FieldByName(db::KeyPlaceColumn).AsInteger() == found->second) {
        LetMessagesThrough();
        if (ItemIsVisible(md, seen)) AppendItem(md, seen.listed);
        items.Next();
    }
    return true;
}

}  // namespace

// A product without a settings row shows, one with a row shows only for
// "S" exactly, as its own read would find.
void ReadProductSettings(TMD& md, ItemsAndInvoicesSeen& seen) {
    std::vector<std::int32_t> unread;
    for (std::size_t p = 0; p < seen.products.size(); ++p)
        if (seen.productVisible[p] < 0) unread.push_back(static_cast<std::int32_t>(p));
    if (unread.empty()) return;
    std::vector<signed char> visible(unread.size(), 1);
    db::Query& settings = md.Query2;
    const db::KeyedSelect select{"CadProdutosSomaEnt", {"ExibirNoApp"}, {"CodGrupo", "CodProduto"}, "", true};
    const bool read = ReadSlottedKeys(
        settings, select, unread.size(),
        [&](db::Query& q, int param, std::size_t key) {
            const auto& [group, product] = seen.products[static_cast<std::size_t>(unread[key])];
            q.ParamAsString(param, group);
            q.ParamAsString(param + 1, product);
        },
        [&](std::size_t key) {
            if (key < visible.size()) visible[key] = settings.FieldByName("ExibirNoApp").AsString() == "S" ? 1 : 0;
        });
    if (!read) return;
    for (std::size_t k = 0; k < unread.size(); ++k) seen.productVisible[static_cast<std::size_t>(unread[k])] = visible[k];
}

void ReadProductsAndWholeItems(TMD& md, const SalesList& list, ItemsAndInvoicesSeen& seen) {
    ReadProductSettings(md, seen);
    ReadWholeItems(md, list, seen);
    if (!seen.summarised || !seen.wholeItemsOpen) return;
    // Summed up, the products are first met in the items just read: their
    // settings too in one read, before the walk asks them one by one.
    db::Query& items = md.Query1;
    for (items.First(); !items.Eof(); items.Next())
        ProductNumber(seen, items.FieldByName("CodGrupo").AsString(), items.FieldByName("CodProduto").AsString());
    ReadProductSettings(md, seen);
}

void ReadSourceItems(TMD& md, const std::string& seller, const SalesList& list, ItemsAndInvoicesSeen& seen) {
    // Every item ever listed stays in ListaItens until purged, and the walk
    // only asks whether one is there: the keys are all it reads of them.
    md.Query1_TMP.SetStatement({"SELECT NumeroVenda,NumeroLanc FROM ListaItens" + seller});
    seen.listed.Load(md.Query1_TMP);
    // The listed sales, by number; a sales row reads its number as a whole
    // number, as the items of a sale are asked for.
    std::unordered_set<std::int32_t> listedSales;
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::int32_t high = std::numeric_limits<std::int32_t>::min();
    list.Each([&](const ListedRow& row) {
        listedSales.insert(row.sale);
        seen.listCustomers.insert(row.customer);
        low = std::min(low, row.sale);
        high = std::max(high, row.sale);
    });
    if (listedSales.empty()) return;

    // One read of the items of every listed sale, in place of one per sale:
    // the source is read at one moment, so each sale's items are what its
    // own read would find.
    db::Query& items = md.Query1;
    items.SetStatement({"SELECT NumeroVenda,NumeroLanc,CodGrupo,CodProduto FROM vendasitens",
                        "WHERE",
                        "numerovenda between :Par0 and :Par1"});
    items.ParamAsInteger(0, low);
    items.ParamAsInteger(1, high);
    seen.sourceItems.clear();
    seen.itemsOfSale.clear();
    std::uint32_t read = 0;
    items.OpenEach([&] {
        const db::Field& sale = items.FieldByName("NumeroVenda");
        if (!sale.IsNull() && listedSales.count(sale.AsInteger()) > 0)
            seen.sourceItems.push_back(
                {sale.AsInteger(), items.FieldByName("NumeroLanc").AsInteger(),
                 ProductNumber(seen, items.FieldByName("CodGrupo").AsString(), items.FieldByName("CodProduto").AsString()),
                 read});
        ++read;
    });
    std::sort(seen.sourceItems.begin(), seen.sourceItems.end(), [](const auto& a, const auto& b) {
        if (a.sale != b.sale) return a.sale < b.sale;
        if (a.line != b.line) return a.line < b.line;
        return a.read < b.read;
    });
    for (std::size_t i = 0; i < seen.sourceItems.size();) {
        std::size_t end = i + 1;
        while (end < seen.sourceItems.size() && seen.sourceItems[end].sale == seen.sourceItems[i].sale) ++end;
        seen.itemsOfSale.emplace(seen.sourceItems[i].sale, std::make_pair(i, end));
        i = end;
    }
}

void CopySaleItems(TMD& md, ItemsAndInvoicesSeen& seen, std::int32_t sale) {
    // Most listed sales are of earlier dates with every item listed long
    // ago: only a sale with something to add is read again.
    if (!SaleHasItemToAdd(md, seen, sale)) return;
    // A second row of the sale finds its items listed by the first.
    if (seen.summarised) seen.salesToAdd.erase(sale);
    if (CopyItemsFromOpenRead(md, seen, sale)) return;
    seen.wholeItemsOpen = false;  // Query1 is this sale's own read from here on
    md.Query1.SetStatement({"SELECT NumeroVenda,NumeroLanc,Emissao,CodGrupo,CodProduto,Descricao,Quantidade,ValorUnitItem,ValorTotalItem FROM vendasitens",
                            "WHERE",
                            "numerovenda = :Par0",
                            "order by numerolanc"});
    md.Query1.ParamAsInteger(0, sale);
    md.Query1.Open();
    while (!md.Query1.Eof()) {
        LetMessagesThrough();
        if (ItemIsVisible(md, seen)) AppendItem(md, seen.listed);
        md.Query1.Next();
    }
}

void CopyItemsAndInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                          const SalesList& list, RunProgress& progress) {
    // The sales list as the contact walk left it: that walk only edits rows
    // in place, each edit held as posted, so a new read would bring the same
    // rows in the same order.
    md.Query2_TMP.First();
    ItemsAndInvoicesSeen seen;
    OpenPendingList(md, seller, seen);
    seen.summarised = list.Summarised() && SumUpListedSales(md, seller, list, seen);
    if (!seen.summarised) {
        seen.salesToAdd.clear();
        ReadSourceItems(md, seller, list, seen);
    }
    if (ReadsManyKeysAtOnce(md)) ReadProductsAndWholeItems(md, list, seen);
    progress.BeginWalk(static_cast<int>(list.Count()));
    list.Each([&](const ListedRow& row) {
        progress.Pass();
        CopySaleItems(md, seen, row.sale);
        CopyPendingInvoices(md, seller, deliveryDate, seen, row.customer);
    });
    while (!md.Query2_TMP.Eof()) md.Query2_TMP.Next();
    progress.EndWalk();
    md.Table3_TMP.Close();
    md.Query1.Close();
    md.Query2.Close();
    md.Query3.Close();
}

}  // namespace generation
