#pragma once
// The seller's sales list, summed up. Every sale listed before stays in it
// until its date is purged, and its rows hold long texts: read whole at
// every run, it is what a list through a server waits for over a thin link.
// Instead it is read as each row's sale and customer, a number summing up
// its three contact texts and the lines ListaItens holds of the sale, and
// the texts once for each customer and number (see SummedSalesList.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "generation/Phases.h"

class TMD;

namespace generation {

// One row of the list as the summary gives it.
struct SummedRow {
    ListedRow row;
    bool customerIsNull = false;
    std::int64_t contacts = 0;  // the number of its three contact texts
    std::int64_t lines = 0;     // see SalesList::lines
};

// The summary's rows, in the list's order, into rows; Query2_TMP then
// holds the summary and Query1_TMP the texts by customer and number:
// NumeroCli, CONTACTS, the three texts as read (Contato, Observacoes,
// FormaPagto) and SAME, 1 when every row of that customer and number holds
// them byte for byte. False, with both closed, when the list cannot be read
// summed up (not a fault): it is then read whole, as it always was.
bool OpenSalesSummary(TMD& md, const std::string& seller, std::vector<SummedRow>& rows);

}  // namespace generation
