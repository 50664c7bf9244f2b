#pragma once
// What every phase does the same way: name a seller's table and let the
// window's waiting messages through.
#include <string>

#include "db/Dataset.h"

namespace generation {

// The seller code as it ends a per-seller table name. Raises base::Error for a code
// that could change what a statement does: such a code must never reach a
// statement, whoever the caller is.
std::string SellerSuffix();

// Handles every message waiting in the window's queue; nothing without an
// application object (a test driving the generation directly).
void LetMessagesThrough();

}  // namespace generation
