#pragma once
// Private scratch folders and the environment children inherit: a run with simulated
// devices makes a port map of its own and points itself and its children at it.
#include <optional>
#include <string>

namespace kv::platform {

// A new folder in the system's temporary folder, named namePrefix and a unique suffix,
// that only this user may enter; nothing when it could not be made.
std::optional<std::string> makePrivateTempDir(const std::string& namePrefix);

// Sets name to value in this process's environment, which children started afterwards
// inherit; false when the system refused it.
bool setEnvironmentVariable(const std::string& name, const std::string& value);

} // namespace kv::platform
