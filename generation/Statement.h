#pragma once
// What every phase does the same way: build a statement on a named dataset,
// name a seller's table, and let the window's waiting messages through.
#include <initializer_list>
#include <string>

#include "db/Dataset.h"

namespace generation {

// Closes the query, clears its statement and adds the lines one by one; the
// caller binds the parameters and opens or executes.
void SetStatement(db::Query& query, std::initializer_list<std::string> lines);

// The seller code as it ends a per-seller table name. Raises base::Error for a code
// that could change what a statement does: such a code must never reach a
// statement, whoever the caller is.
std::string SellerSuffix();

// Handles every message waiting in the window's queue; nothing without an
// application object (a test driving the generation directly).
void LetMessagesThrough();

}  // namespace generation
