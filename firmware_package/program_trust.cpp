/*
 * Keeps the signer list that the entry point hands over and builds a PackageTrust from it. The
 * trust also carries the build's scramble key and, when the build defines
 * KESTROVAN_PACKAGE_NOT_BEFORE, the first second of that day.
 */
#include "firmware_package/program_trust.h"

#include "payload/key_rule.h"

#include <chrono>

namespace kv::package {
namespace {

// A view only: the keys passed in must outlive every later programTrust call. It stays empty until
// trustPackageSigners is called.
std::span<const TrustedKey> trustedSigners;

// The first second (UTC) of a day written YYYY-MM-DD, which configure has checked.
[[maybe_unused]] std::int64_t firstSecondOf(const char* day) {
    // Reads digits with no checks: the year from positions 0 to 3, the month from 5 and 6, and the
    // day from 8 and 9.
    const auto number = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i)
            value = value * 10 + (day[i] - '0');
        return value;
    };
    const std::chrono::sys_days first{std::chrono::year(number(0, 4)) /
                                      static_cast<unsigned>(number(5, 2)) /
                                      static_cast<unsigned>(number(8, 2))};
    // Days since the epoch converted to seconds, which is that day's midnight UTC.
    return std::chrono::duration_cast<std::chrono::seconds>(first.time_since_epoch()).count();
}

} // namespace

void trustPackageSigners(std::span<const TrustedKey> keys) {
    trustedSigners = keys;
}

PackageTrust programTrust() {
    PackageTrust trust{trustedSigners, scrambleKey(), std::nullopt};
#ifdef KESTROVAN_PACKAGE_NOT_BEFORE
    trust.notBefore = firstSecondOf(KESTROVAN_PACKAGE_NOT_BEFORE);
#endif
    return trust;
}

} // namespace kv::package
