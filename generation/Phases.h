#pragma once
// The phases of the list generation, in the order GerarLista runs them. Each
// works on the data module's datasets and leaves them as the next phase
// expects; none closes what it was not told to close.
#include <string>

#include "base/DateTime.h"

class TMD;

namespace generation {

// Sales selection.
void OpenSalesList(TMD& md, const std::string& seller);   // Query2_TMP, ordered by sale number
void OpenItemList(TMD& md, const std::string& seller);    // Query3_TMP
void SelectSales(TMD& md, const base::DateTime& deliveryDate);
void DeleteUndatedSales(TMD& md, const std::string& seller);

// Customer contact details.
void OpenContactLookup(TMD& md);
void CopyContactDetails(TMD& md, const std::string& seller);

// Sale items and pending invoices, one sales row at a time.
void CopyItemsAndInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate);
void CopySaleItems(TMD& md);
void CopyPendingInvoices(TMD& md, const base::DateTime& deliveryDate);

// Delivery customer data, the last phase.
void CopyDeliveryData(TMD& md, const std::string& seller);

// The closing that ends every run, whether the last phase succeeded or not.
void CloseGenerationDatasets(TMD& md);

}  // namespace generation
