// What the window tests know of the default build's program (edition B): its image name,
// the caption its window begins with, and the key it saves its port below.
#pragma once

#include <string>

namespace kv::test {

inline const std::string editionBImage = "kestrovan.exe";
inline const std::string editionBCaption = "Upgrade 1.1";
inline const std::string editionBKey = "HKLM\\Software\\Holvinetra\\Upgrade";

} // namespace kv::test
