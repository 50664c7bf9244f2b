#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/ModuloDados.h"
#include "generation/KeyedReads.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/Messages.h"

namespace generation {

namespace {

double ItemQuantityTotal(TMD& md, std::int32_t saleNumber, ItemsAndInvoicesSeen& seen) {
    if (const auto total = seen.quantityTotals.find(saleNumber); total != seen.quantityTotals.end()) return total->second;
    seen.wholeItemsOpen = false;  // Query1 is this invoice's own read from here on
    md.Query1.SetStatement({"SELECT NumeroVenda,Quantidade FROM vendasitens", "WHERE", "numerovenda = :Par0"});
    md.Query1.ParamAsInteger(0, saleNumber);
    md.Query1.Open();
    double total = 0.0;
    // A short sum with no window work in between: no messages here.
    while (!md.Query1.Eof()) {
        total += md.Query1.FieldByName("Quantidade").AsFloat();
        md.Query1.Next();
    }
    return total;
}

void AppendInvoice(TMD& md, const ItemsAndInvoicesSeen::Invoice& invoice, ItemsAndInvoicesSeen& seen) {
    db::Table& pending = md.Table3_TMP;
    const double quantity = ItemQuantityTotal(md, invoice.sale, seen);

    pending.Insert();
    pending.FieldByName("NumeroVenda").SetAsInteger(invoice.sale);
    pending.FieldByName("NumeroCli").SetAsInteger(invoice.customer);
    pending.FieldByName("DataEmissao").SetAsDateTime(invoice.issued);
    pending.FieldByName("QtdeItens").SetAsFloat(quantity);
    pending.FieldByName("ValorFat").SetAsFloat(invoice.invoiced);
    pending.FieldByName("ValorPagto").SetAsFloat(invoice.paid);
    // The invoiced amount as the column holds it (single precision) against
    // the paid amount as the source holds it: the balance is their distance.
    const double invoiced = pending.FieldByName("ValorFat").AsFloat();
    const double paid = invoice.paid;
    pending.FieldByName("Saldo").SetAsFloat(paid < invoiced ? invoiced - paid : paid - invoiced);
    PostRow(pending, "PendenciasCli");
}

void OpenWholePendingList(TMD& md, const std::string& seller, ItemsAndInvoicesSeen& seen) {
    md.Table3_TMP.SetTableName("PendenciasCli" + seller);
    md.Table3_TMP.KeepOnly("NumeroVenda");
    md.Table3_TMP.Open();
    seen.pendingListWhole = true;
}

// One read of the invoices before the cut-off, in place of one per customer:
// the source is read at one moment, so a customer's invoices are those its
// own read would find, in the same order. Only what the walk may add is
// kept: an invoice paid, or listed already, never is.
void ReadEveryInvoice(TMD& md, const base::DateTime& deliveryDate, ItemsAndInvoicesSeen& seen) {
    db::Query& invoices = md.Query3;
    invoices.SetStatement({"SELECT NumeroVenda,NumeroCli,Emissao,ValorFat,DataPagto,ValorPagto,Pago",
                           "FROM CtrlFaturamento",
                           "WHERE",
                           "Emissao   < :Par0"});
    invoices.ParamAsDateTime(0, deliveryDate.AddDays(-1));
    invoices.OpenEach([&] {
        const db::Field& customer = invoices.FieldByName("NumeroCli");
        if (customer.IsNull() || seen.listCustomers.count(customer.AsInteger()) == 0) return;
        if (invoices.FieldByName("Pago").AsString() == "S") return;
        const std::int32_t sale = invoices.FieldByName("NumeroVenda").AsInteger();
        if (md.Table3_TMP.Locate("NumeroVenda", {sale})) return;
        seen.unpaidInvoices[customer.AsInteger()].push_back(
            {sale, customer.AsInteger(), invoices.FieldByName("Emissao").AsDateTime(),
             invoices.FieldByName("ValorFat").AsFloat(), invoices.FieldByName("ValorPagto").AsFloat()});
    });
}

// The same, asked only of the list's customers, each as its own read asks,
// and only of invoices that may be unpaid: a Pago that is the one letter S
// stays behind. A customer's invoices grow with the years; those it has
// unpaid do not. False when given up (not a fault).
bool ReadUnpaidOfTheList(TMD& md, const base::DateTime& deliveryDate, ItemsAndInvoicesSeen& seen) {
    std::vector<std::int64_t> customers(seen.listCustomers.begin(), seen.listCustomers.end());
    std::sort(customers.begin(), customers.end());
    db::Query& invoices = md.Query3;
    const db::KeyedSelect select{"CtrlFaturamento",
                                 {"NumeroVenda", "NumeroCli", "Emissao", "ValorFat", "DataPagto", "ValorPagto", "Pago"},
                                 {"NumeroCli", "Emissao"},
                                 "",
                                 false,
                                 {"=", "<"},
                                 "Pago IS NULL OR OCTET_LENGTH(Pago) <> 1 OR ASCII_VAL(Pago) <> 83"};
    std::unordered_map<std::int32_t, std::vector<ItemsAndInvoicesSeen::Invoice>> unpaid;
    const bool read = ReadListedKeys(
        invoices, select, customers,
        [&](db::Query& q, int param) { q.ParamAsDateTime(param, deliveryDate.AddDays(-1)); },
        [&](std::size_t) {
            if (invoices.FieldByName("Pago").AsString() == "S") return;
            const std::int32_t customer = invoices.FieldByName("NumeroCli").AsInteger();
            unpaid[customer].push_back({invoices.FieldByName("NumeroVenda").AsInteger(), customer,
                                        invoices.FieldByName("Emissao").AsDateTime(),
                                        invoices.FieldByName("ValorFat").AsFloat(),
                                        invoices.FieldByName("ValorPagto").AsFloat()});
        });
    if (!read) return false;
    seen.unpaidInvoices = std::move(unpaid);
    return true;
}

// Which of the unpaid invoices the pending list held before the walk, in
// one read of those alone. False when given up (not a fault).
bool ReadInvoicesListed(TMD& md, const std::string& seller, ItemsAndInvoicesSeen& seen) {
    std::vector<std::int64_t> sales;
    for (const auto& [customer, invoices] : seen.unpaidInvoices)
        for (const ItemsAndInvoicesSeen::Invoice& invoice : invoices) sales.push_back(invoice.sale);
    if (sales.empty()) return true;
    db::Query& listed = md.Query1_TMP;
    const db::KeyedSelect select{"PendenciasCli" + seller, {"NumeroVenda"}, {"NumeroVenda"}, "", true};
    return ReadListedKeys(listed, select, sales, [](db::Query&, int) {}, [&](std::size_t place) {
        if (place < sales.size()) seen.invoicesListed.insert(static_cast<std::int32_t>(sales[place]));
    });
}

void ReadUnpaidInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                        ItemsAndInvoicesSeen& seen) {
    seen.invoicesRead = true;
    if (!seen.pendingListWhole && ReadUnpaidOfTheList(md, deliveryDate, seen) && ReadInvoicesListed(md, seller, seen)) {
        for (auto& [customer, invoices] : seen.unpaidInvoices)
            invoices.erase(std::remove_if(invoices.begin(), invoices.end(),
                                          [&](const auto& invoice) { return seen.invoicesListed.count(invoice.sale) > 0; }),
                           invoices.end());
        return;
    }
    // As it always was: every invoice before the cut-off, against the whole
    // pending list.
    seen.unpaidInvoices.clear();
    seen.invoicesListed.clear();
    if (!seen.pendingListWhole) OpenWholePendingList(md, seller, seen);
    ReadEveryInvoice(md, deliveryDate, seen);
}

// The item-quantity totals of every invoice that may be listed, in one
// read: each summed in the order its own read gives the rows. An invoice
// whose quantities do not all read as numbers is left to its own read,
// which fails in its place.
void ReadQuantityTotals(TMD& md, ItemsAndInvoicesSeen& seen) {
    std::vector<std::int64_t> sales;
    for (const auto& [customer, invoices] : seen.unpaidInvoices)
        for (const ItemsAndInvoicesSeen::Invoice& invoice : invoices) sales.push_back(invoice.sale);
    if (sales.empty()) return;
    std::vector<double> totals(sales.size(), 0.0);
    std::vector<bool> failed(sales.size(), false);
    db::Query& quantities = md.Query2;
    const db::KeyedSelect select{"vendasitens", {"NumeroVenda", "Quantidade"}, {"numerovenda"}, "", false};
    const bool read = ReadListedKeys(quantities, select, sales, [](db::Query&, int) {}, [&](std::size_t place) {
        if (place >= totals.size() || failed[place]) return;
        try {
            totals[place] += quantities.FieldByName("Quantidade").AsFloat();
        } catch (const base::Error&) {
            failed[place] = true;
        }
    });
    if (!read) return;
    for (std::size_t i = 0; i < sales.size(); ++i)
        if (!failed[i]) seen.quantityTotals.emplace(static_cast<std::int32_t>(sales[i]), totals[i]);
}

}  // namespace

void OpenPendingList(TMD& md, const std::string& seller, ItemsAndInvoicesSeen& seen) {
    md.Table3_TMP.Close();
    // Embedded, a read costs no round trip: the list is read whole, and so
    // is every invoice before the cut-off.
    if (!ReadsManyKeysAtOnce(md)) {
        OpenWholePendingList(md, seller, seen);
        return;
    }
    md.Table3_TMP.SetTableName("PendenciasCli" + seller);
    // Searched by sale and added to, never read back: the invoices listed
    // before the walk are known from ReadInvoicesListed.
    md.Table3_TMP.HoldNoRows();
    md.Table3_TMP.Open();
    seen.pendingListWhole = false;
}

void CopyPendingInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                         ItemsAndInvoicesSeen& seen, std::int32_t customer) {
    if (!seen.customersWalked.insert(customer).second) return;
    if (!seen.invoicesRead) {
        ReadUnpaidInvoices(md, seller, deliveryDate, seen);
        if (ReadsManyKeysAtOnce(md)) ReadQuantityTotals(md, seen);
    }
    const auto invoices = seen.unpaidInvoices.find(customer);
    if (invoices == seen.unpaidInvoices.end()) return;
    for (const ItemsAndInvoicesSeen::Invoice& invoice : invoices->second) {
        LetMessagesThrough();
        // Listed since the walk began, under another customer's sale: an
        // invoice is never listed twice, nor updated once listed.
        if (!md.Table3_TMP.Locate("NumeroVenda", {invoice.sale})) AppendInvoice(md, invoice, seen);
    }
}

}  // namespace generation
