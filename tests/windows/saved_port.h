// The port an edition saves, as the window tests set and read it in the prefix's
// registry: the port index (COM n+1) below the edition's key, in the 32-bit view the
// program uses.
#pragma once

#include <string>

namespace kv::test {

void savePortIndex(const std::string& key, const std::string& index);
// Empty when the key holds none.
std::string savedPortIndex(const std::string& key);

} // namespace kv::test
