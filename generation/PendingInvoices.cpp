/*
 * Adds a customer's unpaid invoices to the seller's pending table, called once for each sales row
 * by the walk over items and invoices. Invoices are selected by customer and issue date, then
 * dropped if paid or already listed; what remains gets its item quantities summed and its balance
 * worked out before it is posted. The caller must have Query2_TMP on the sales row and Table3_TMP
 * open on the pending table.
 */
#include "data/ModuloDados.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/Messages.h"

namespace generation {

namespace {

// Takes over Query1, so no loop over that query may be in progress when this is called. A sale
// without items gives 0.
double ItemQuantityTotal(TMD& md, std::int32_t saleNumber) {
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

void AppendInvoice(TMD& md) {
    db::Query& invoice = md.Query3;
    db::Table& pending = md.Table3_TMP;
    const std::int32_t saleNumber = invoice.FieldByName("NumeroVenda").AsInteger();
    const double quantity = ItemQuantityTotal(md, saleNumber);

    pending.Insert();
    pending.FieldByName("NumeroVenda").SetAsInteger(saleNumber);
    pending.FieldByName("NumeroCli").SetAsInteger(invoice.FieldByName("NumeroCli").AsInteger());
    pending.FieldByName("DataEmissao").SetAsDateTime(invoice.FieldByName("Emissao").AsDateTime());
    pending.FieldByName("QtdeItens").SetAsFloat(quantity);
    pending.FieldByName("ValorFat").SetAsFloat(invoice.FieldByName("ValorFat").AsFloat());
    pending.FieldByName("ValorPagto").SetAsFloat(invoice.FieldByName("ValorPagto").AsFloat());
    // The invoiced amount as the column holds it (single precision) against
    // the paid amount as the source holds it: the balance is their distance.
    const double invoiced = pending.FieldByName("ValorFat").AsFloat();
    const double paid = invoice.FieldByName("ValorPagto").AsFloat();
    // Saldo is not negative either way: 100 invoiced and 30 paid gives 70, while 100 invoiced and
    // 120 paid gives 20.
    pending.FieldByName("Saldo").SetAsFloat(paid < invoiced ? invoiced - paid : paid - invoiced);
    PostRow(pending, "PendenciasCli");
}

}  // namespace

void CopyPendingInvoices(TMD& md, const base::DateTime& deliveryDate, ItemsAndInvoicesSeen& seen) {
    const std::int32_t customer = md.Query2_TMP.FieldByName("NumeroCli").AsInteger();
    // The customer is marked before its invoices are read. A failure halfway ends the walk, and
    // the set goes with it, so no later walk skips the customer.
    if (!seen.customersWalked.insert(customer).second) return;
    md.Query3.SetStatement({"SELECT NumeroVenda,NumeroCli,Emissao,ValorFat,DataPagto,ValorPagto,Pago",
                            "FROM CtrlFaturamento",
                            "WHERE",
                            "NumeroCli = :Par0 and",
                            "Emissao   < :Par1"});
    md.Query3.ParamAsInteger(0, customer);
    // The bound is exclusive and one day back: for a delivery date of 10 March at midnight, an
    // invoice of 8 March is taken and one of 9 March is not.
    md.Query3.ParamAsDateTime(1, deliveryDate.AddDays(-1));
    md.Query3.Open();
    while (!md.Query3.Eof()) {
        LetMessagesThrough();
        // Paid, or listed already (an invoice is never updated once listed).
        const bool paid = md.Query3.FieldByName("Pago").AsString() == "S";
        if (!paid && !md.Table3_TMP.Locate("NumeroVenda", {md.Query3.FieldByName("NumeroVenda").AsInteger()}))
            AppendInvoice(md);
        md.Query3.Next();
    }
}

}  // namespace generation
