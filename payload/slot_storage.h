#pragma once
// Inside the payload library: the writable bytes the catalogue records point into.
namespace kv {

// Points every slot the build declares at its writable copy (made on the first call of
// the process) and forgets the images tests placed. Records are expected to be empty.
void fillDeclaredSlots();

// Empties every record of the catalogue: those of row 0 and of the rows whose records
// were pointed at bytes since the last emptying, the only ones that can be other than
// empty. The rest of the table (most of its 255 rows) is neither written nor touched, so
// a program that builds the catalogue once does not fault in its whole 650 KiB.
void emptyCatalogue();

} // namespace kv
