#pragma once
// The seller's five working tables, the two columns added to the sales list
// after its first release and the indexes the runs search by: created,
// added or repaired when missing or unusable, at every start, one run at a
// time. A site that has them all is only read, and waits for no other run.
class TMD;

void KeepWorkingSchema(TMD& md);
