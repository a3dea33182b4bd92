/*
 * Makes a uniquely named temporary folder that is removed with all its contents on destruction,
 * and sets an environment variable for an object's lifetime, afterwards restoring its earlier
 * value or unsetting it.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kv::test {

TempDir::TempDir() {
    // mkdtemp fills in the trailing six X characters in place, so it needs the string's own
    // writable buffer; the filled-in name then becomes the folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrovan-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Errors during removal are collected here instead of thrown, since the removal runs in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    // The earlier value is copied now, because the pointer getenv returns may not stay valid once
    // setenv changes the variable.
    if (const char* old = std::getenv(name_.c_str())) {
        hadOld_ = true;
        old_ = old;
    }
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

} // namespace kv::test
