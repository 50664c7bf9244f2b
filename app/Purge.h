#pragma once
// The purge, the action "DELETE": removes one delivery date's sales rows,
// their items and the matching pending-invoice rows from the seller's tables.
// Ends by requesting the end of the application.
void PurgeDate();
