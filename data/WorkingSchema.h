#pragma once
// The seller's five working tables, the two columns added to the sales list
// after its first release and the indexes the runs search by: created,
// added or repaired when missing or unusable, at every start, one run at a
// time. A site that has them all is only read, and waits for no other run.
#include <string>
#include <vector>

#include "data/TableState.h"

class TMD;

// What the catalogue shows of the seller's tables and indexes, and of
// moreTables, in one read.
CatalogueSight ReadSchemaSight(TMD& md, const std::vector<std::string>& moreTables);

// sight: the catalogue as read at start, when it was (see ReadSchemaSight);
// it is read here otherwise. Looked at again under the schema lock when
// anything is to be done.
void KeepWorkingSchema(TMD& md, const CatalogueSight* sight = nullptr);
