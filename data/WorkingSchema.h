#pragma once
// The seller's five working tables and the two columns added to the sales
// list after its first release: created or added when missing, at every start.
class TMD;

void KeepWorkingSchema(TMD& md);
