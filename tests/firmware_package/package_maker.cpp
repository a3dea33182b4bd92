#include "tests/firmware_package/package_maker.h"

#include "payload/embedded_images.h"
#include "payload/follow_up_rule.h"
#include "payload/key_rule.h"
#include "payload/program_scrambling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace kv::test {

pack::SigningKey newSigningKey() {
    auto key = pack::SigningKey::generate();
    if (!key)
        ADD_FAILURE() << "OpenSSL made no P-256 key";
    return std::move(key.value());
}

pack::SigningKey readSigningKey(const std::string& path) {
    std::string why;
    auto key = pack::SigningKey::read(path, why);
    if (!key)
        ADD_FAILURE() << path << ": " << why;
    return std::move(key.value());
}

package::TrustedKey trustedKeyOf(const pack::SigningKey& key) {
    return {pack::keyIdOf(key.publicPoint()), key.publicPoint()};
}

package::PackageContent contentFromBuild(std::uint8_t key, int changedColumn) {
    package::PackageContent content;
    content.keyCheck = pack::keyCheckFor(key);
    content.madeAt = 1797465600;
    content.name = "Test firmware";
    content.release = "9.8.7";
    for (const EmbeddedSlot& slot : embeddedSlots()) {
        package::PackageImage image;
        image.row = static_cast<std::uint8_t>(slot.row);
        image.column = static_cast<std::uint8_t>(slot.column);
        image.plainImage = slot.plainImage;
        image.boardIndex = slot.boardIndex;
        image.prepCode = slot.prepCode;
        image.followUp = followUpRuleOf(slot.row, slot.column);
        image.resetVector.assign(slot.resetVector.begin(), slot.resetVector.end());
        image.programBytes.assign(slot.programBytes.begin(), slot.programBytes.end());
        image.eepromBytes.assign(slot.eepromBytes.begin(), slot.eepromBytes.end());
        // From the build's key to this package's, then changed past the identification.
        const BlockGeometry geometry = blockGeometryOfColumn(slot.column);
        if (image.programBytes.size() > 1 && !slot.plainImage) {
            scrambleProgramBytes(image.programBytes, geometry, scrambleKey());
            if (slot.row == 0 && slot.column == changedColumn) {
                for (std::size_t i = 2048; i < image.programBytes.size(); i += 7)
                    image.programBytes[i] ^= 0xA5;
            }
            scrambleProgramBytes(image.programBytes, geometry, key);
        }
        content.images.push_back(std::move(image));
    }
    return content;
}

std::vector<std::uint8_t> signedPackage(const package::PackageContent& content,
                                        const pack::SigningKey& key) {
    std::vector<std::uint8_t> bytes =
        package::signedPackageBytes(content, pack::keyIdOf(key.publicPoint()));
    const auto signature = key.sign(bytes);
    EXPECT_TRUE(signature);
    if (signature)
        bytes.insert(bytes.end(), signature->begin(), signature->end());
    return bytes;
}

std::vector<std::uint8_t> plainProgram(const package::PackageImage& image, std::uint8_t key) {
    std::vector<std::uint8_t> plain = image.programBytes;
    if (!image.plainImage)
        scrambleProgramBytes(plain, blockGeometryOfColumn(image.column), key);
    return plain;
}

const package::PackageImage& imageInSlot(const package::PackageContent& content, int row,
                                         int column) {
    const auto found = std::ranges::find_if(content.images, [&](const auto& image) {
        return image.row == row && image.column == column;
    });
    EXPECT_NE(found, content.images.end());
    return *found;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(file.good()) << path;
}

} // namespace kv::test
