#pragma once
// Inside the payload library: the writable bytes the catalogue records point into.
namespace kv {

// Points every slot the build declares at its writable copy (made on the first call of
// the process) and forgets the images tests placed. Records are expected to be empty.
void fillDeclaredSlots();

} // namespace kv
