// A build configured with -DKESTROVAN_PACKAGE_NOT_BEFORE=2026-12-18: the day written on
// the configure line becomes its first second (UTC), and a package made the day before
// is refused with both days named.
#include "firmware_package/package_opening.h"
#include "firmware_package/program_trust.h"
#include "tests/firmware_package/package_maker.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(FirstDayBuildTest, RefusesAPackageMadeBeforeTheConfiguredDay) {
    const pack::SigningKey key = test::newSigningKey();
    const package::TrustedKey trusted[] = {test::trustedKeyOf(key)};
    package::trustPackageSigners(trusted);
    const package::PackageTrust trust = package::programTrust();
    ASSERT_TRUE(trust.notBefore);
    EXPECT_EQ(*trust.notBefore, 1797552000) << "2026-12-18 00:00:00 UTC";

    package::PackageContent content = test::contentFromBuild(trust.scrambleKey, 6);
    content.madeAt = 1797552000 - 1;
    const package::OpenedPackage older =
        package::checkPackage(test::signedPackage(content, key), trust);
    EXPECT_EQ(older.fault, package::PackageFault::madeTooEarly);
    EXPECT_NE(older.reason.find("made on 2026-12-17, before 2026-12-18"), std::string::npos)
        << older.reason;
    content.madeAt = 1797552000;
    EXPECT_EQ(package::checkPackage(test::signedPackage(content, key), trust).fault,
              package::PackageFault::none);
    package::trustPackageSigners({});
}

} // namespace
} // namespace kv
