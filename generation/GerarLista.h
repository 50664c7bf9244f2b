#pragma once
// Unit GerarLista: the list generation. Copies the seller's sales of the
// delivery date, with their items, the customers' unpaid invoices, delivery
// addresses and loaned equipment, from the source database into the seller's
// tables of the working database.

// Seller code and delivery date come from the run parameter. Every failure
// leaves as an exception; what was posted before it stays written.
void GerarLista();
