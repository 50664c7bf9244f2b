#pragma once
// The phases of the list generation, in the order GerarLista runs them. Each
// works on the data module's datasets and leaves them as the next phase
// expects; none closes what it was not told to close.
#include <string>

#include "base/DateTime.h"

class TMD;

namespace generation {
class RunProgress;
}

namespace generation {

// The four walks over whole lists (the sales of the date, then three over
// the sales list) each take an equal share of the progress bar.

// Sales selection.
void OpenSalesList(TMD& md, const std::string& seller);   // Query2_TMP, ordered by sale number
void OpenItemList(TMD& md, const std::string& seller);    // Query3_TMP
void SelectSales(TMD& md, const base::DateTime& deliveryDate, RunProgress& progress);
void DeleteUndatedSales(TMD& md, const std::string& seller);

// Customer contact details.
void OpenContactLookup(TMD& md);
void CopyContactDetails(TMD& md, const std::string& seller, RunProgress& progress);

// Sale items and pending invoices, one sales row at a time.
void CopyItemsAndInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                          RunProgress& progress);
void CopySaleItems(TMD& md);
void CopyPendingInvoices(TMD& md, const base::DateTime& deliveryDate);

// Delivery customer data, the last phase.
void CopyDeliveryData(TMD& md, const std::string& seller, RunProgress& progress);

// The closing that ends every run, whether the last phase succeeded or not.
void CloseGenerationDatasets(TMD& md);

}  // namespace generation
