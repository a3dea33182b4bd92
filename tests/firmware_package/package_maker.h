#pragma once
// Firmware packages made inside the tests: signing keys of their own, content from the
// build's images (one of them changed, so that a device programmed from the package
// differs from one programmed by the build), and the signed file.
#include "firmware_package/package_format.h"
#include "firmware_package/trusted_keys.h"
#include "tools/package_signing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

// A fresh P-256 key, kept in memory; the key of a PEM file.
pack::SigningKey newSigningKey();
pack::SigningKey readSigningKey(const std::string& path);
package::TrustedKey trustedKeyOf(const pack::SigningKey& key);

// The build's declared slots as package images, scrambled with key byte K; the program
// bytes of slot (0, changedColumn) differ from the build's after the identification.
package::PackageContent contentFromBuild(std::uint8_t key, int changedColumn);

// The package file: content signed by key.
std::vector<std::uint8_t> signedPackage(const package::PackageContent& content,
                                        const pack::SigningKey& key);

// The program bytes of an image as the device must hold them: descrambled with key K.
std::vector<std::uint8_t> plainProgram(const package::PackageImage& image, std::uint8_t key);
const package::PackageImage& imageInSlot(const package::PackageContent& content, int row,
                                         int column);

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace kv::test
