/*
 * Tests payload packing both as a library call and as the built pack program run as a child
 * process. Hex files named in a manifest are laid out and scrambled by the block geometry of their
 * column's family. The tool writes a C++ source and a make-style dependency file, and stops with
 * compiler-style errors that name the file and line. It checks the file permissions of the signing
 * key and opens passphrase-protected keys. Each test works in a temporary folder held by the
 * fixture and removed after the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sstream>

#include "payload/program_scrambling.h"
#include "tests/support/built_programs.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/hex_text.h"
#include "tools/payload_pack.h"

namespace kv::pack {
namespace {

using test::dataRecord;
using test::endRecord;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Byte i holds i modulo 256, so the expected value at any offset is known; for example, offset 256
// holds 0.
std::vector<std::uint8_t> counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// `size` counting bytes from address 0, as 16-byte records.
std::string countingHex(std::size_t size) {
    const auto bytes = counting(size);
    std::string text;
    for (std::size_t offset = 0; offset < size; offset += 16) {
        // The last record is shorter when size is not a multiple of 16; for 300 bytes it covers
        // offsets 288 to 299. Offsets are cast to 16 bits with no linear record, so sizes must
        // stay within 64 KiB.
        const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, offset + 16));
        text += dataRecord(static_cast<std::uint16_t>(offset),
                           {bytes.begin() + static_cast<std::ptrdiff_t>(offset), end});
    }
    return text + endRecord;
}

class PackTool : public ::testing::Test {
  protected:
    // Files for the test go in the fixture's folder, so each test starts with no files from
    // another.
    std::string path(const std::string& name) const { return folder.path() + "/" + name; }

    test::TempDir folder;
};

TEST_F(PackTool, ImagesAreScrambledWithTheBlockAddressesOfTheirColumnsFamily) {
    writeFile(path("pic18.hex"), countingHex(300));
    writeFile(path("word.hex"), countingHex(600));
    writeFile(path("plain.hex"), countingHex(40));
    // Column 9 is scrambled with the PIC18 geometry and column 6 with the word geometry, as the
    // checks below unscramble them; the plain slot is left as is, and the empty slot has no hex
    // file.
    writeFile(path("manifest.txt"), "slot 0 9 pic18.hex\n"
                                    "slot 0 6 word.hex board=16 prep=4\n"
                                    "slot 3 1 plain.hex plain\n"
                                    "slot 0 0 empty\n");
    PackedPayload payload;
    // 0x5A is the scramble key given to the packer.
    ASSERT_FALSE(packPayload(path("manifest.txt"), 0x5A, payload).has_value());
    ASSERT_EQ(payload.slots.size(), 4u);
    // Four input files are recorded, although only three are hex files.
    EXPECT_EQ(payload.inputFiles.size(), 4u);

    auto pic18 = payload.slots[0].image.programBytes;
    // Offset 64 starts the second PIC18 block and holds 64, XORed with key plus 64. Scrambling
    // again with the same key undoes the XOR and gives back the counting bytes.
    EXPECT_EQ(pic18[64], 64 ^ static_cast<std::uint8_t>(0x5A + 64));
    scrambleProgramBytes(pic18, pic18Blocks, 0x5A);
    EXPECT_EQ(pic18, counting(300));

    auto word = payload.slots[1].image.programBytes;
    // In the word image, offset 256 holds 0 (256 modulo 256) XORed with key plus 128, so the value
    // added to the key there is half the byte offset.
    EXPECT_EQ(word[256], 0 ^ static_cast<std::uint8_t>(0x5A + 128));
    scrambleProgramBytes(word, wordBlocks, 0x5A);
    EXPECT_EQ(word, counting(600));
    EXPECT_EQ(payload.slots[1].slot.boardIndex, 16);

    EXPECT_EQ(payload.slots[2].image.programBytes, counting(40));
    // The reset vector holds the counting bytes 0 to 7 even though block 0 of the program is
    // scrambled, so it is taken from the image before scrambling.
    EXPECT_EQ(payload.slots[0].image.resetVector,
              (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(payload.slots[3].slot.hexFile.empty());
}

TEST_F(PackTool, MissingHexFileNamesTheManifestLine) {
    writeFile(path("manifest.txt"), "slot 0 0 empty\nslot 0 9 gone.hex\n");
    PackedPayload payload;
    const auto problem = packPayload(path("manifest.txt"), 0x5A, payload);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->file, path("manifest.txt"));
    EXPECT_EQ(problem->line, 2);
    EXPECT_NE(problem->message.find("gone.hex"), std::string::npos);
}

TEST_F(PackTool, ToolWritesTheSourceAndItsDependencies) {
    writeFile(path("app.hex"), countingHex(20));
    writeFile(path("manifest.txt"), "slot 0 9 app.hex\n");
    // Runs the built tool with no extra environment; --depfile asks for the dependency rule beside
    // the generated source.
    test::ChildProcess pack(test::packProgram(),
                            {"--key", "0x5A", "--manifest", path("manifest.txt"), "--output",
                             path("out.cpp"), "--depfile", path("out.d")},
                            {});
    ASSERT_EQ(pack.wait(), 0) << pack.standardError();
    const std::string source = readFile(path("out.cpp"));
    EXPECT_NE(source.find("std::uint8_t scrambleKey() { return 0x5A; }"), std::string::npos);
    EXPECT_NE(source.find("EmbeddedSlot{0, 9, 0, 0x00, 0x00, resetVector0, program0, {}}"),
              std::string::npos);
    EXPECT_EQ(source.find(folder.path()), std::string::npos); // no machine paths
    // The dependency file is a single make rule: the output, a colon, then the manifest followed
    // by each hex file, separated by spaces.
    EXPECT_EQ(readFile(path("out.d")),
              path("out.cpp") + ": " + path("manifest.txt") + " " + path("app.hex") + "\n");
}

TEST_F(PackTool, BadHexStopsTheToolWithFileAndLineAndWritesNothing) {
    // The second record's checksum BF is one more than the valid BE, so the tool must exit with 1
    // and must not create the output file.
    writeFile(path("bad.hex"), dataRecord(0, {1, 2}) + ":0100000041BF\n" + endRecord);
    writeFile(path("manifest.txt"), "slot 0 9 bad.hex\n");
    test::ChildProcess pack(
        test::packProgram(),
        {"--key", "90", "--manifest", path("manifest.txt"), "--output", path("out.cpp")}, {});
    EXPECT_EQ(pack.wait(), 1);
    EXPECT_NE(pack.standardError().find(path("bad.hex") + ":2: error: checksum mismatch"),
              std::string::npos)
        << pack.standardError();
    EXPECT_FALSE(std::filesystem::exists(path("out.cpp")));
}

TEST_F(PackTool, ConfigurationWordsGiveAWarningAndTheBuildGoesOn) {
    writeFile(path("cfg.hex"), dataRecord(0, {1, 2}) + test::linearRecord(0x0030) +
                                   dataRecord(0, {0x1A}) + endRecord);
    writeFile(path("manifest.txt"), "slot 0 9 cfg.hex\n");
    test::ChildProcess pack(
        test::packProgram(),
        {"--key", "0x5A", "--manifest", path("manifest.txt"), "--output", path("out.cpp")}, {});
    EXPECT_EQ(pack.wait(), 0);
    EXPECT_NE(pack.standardError().find(path("cfg.hex") + ":3: warning: configuration words"),
              std::string::npos)
        << pack.standardError();
}

// The signing key is its owner's alone, and a build is given public keys only.
TEST_F(PackTool, ASigningKeyOthersMayReadAndAPrivateKeyToTrustAreRefused) {
    writeFile(path("manifest.txt"), "slot 0 0 empty\n");
    const std::string key = path("signer.pem");
    // The test signer's key is copied so that its permissions can be changed without touching the
    // shared file.
    std::filesystem::copy_file(test::testSignerKey(), key);
    // Each call sets the key file's mode first and then runs the tool to sign a package with it.
    const auto packWith = [&](std::filesystem::perms mode) {
        std::filesystem::permissions(key, mode);
        return test::ChildProcess(test::packProgram(),
                                  {"--key", "0x5A", "--manifest", path("manifest.txt"), "--package",
                                   path("out.kvfw"), "--sign", key, "--name", "n", "--release",
                                   "1"},
                                  {});
    };
    using std::filesystem::perms;
    // Read access for group and others alone must make the tool refuse the key.
    auto readable =
        packWith(perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(readable.wait(), 1);
    EXPECT_NE(readable.standardError().find("may be read by group or others"), std::string::npos)
        << readable.standardError();
    auto kept = packWith(perms::owner_read | perms::owner_write);
    EXPECT_EQ(kept.wait(), 0) << kept.standardError();

    // Giving the private key where trusted public keys are expected must also be refused.
    test::ChildProcess trusted(test::packProgram(),
                               {"--trusted-keys", key, "--output", path("keys.cpp")}, {});
    EXPECT_EQ(trusted.wait(), 1);
    EXPECT_NE(trusted.standardError().find("is a private key"), std::string::npos)
        << trusted.standardError();
}

// The test signer's key encrypted under passphrase, as `openssl pkey -aes256` writes it.
std::string encryptedKey(const std::string& passphrase) {
    // Reads the test signer's unencrypted key, writes it back out as PEM encrypted with
    // AES-256-CBC under the passphrase, and returns the text from a memory BIO.
    BIO* in = BIO_new_file(test::testSignerKey(), "r");
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(out, key, EVP_aes_256_cbc(),
                             reinterpret_cast<const unsigned char*>(passphrase.data()),
                             static_cast<int>(passphrase.size()), nullptr, nullptr);
    char* text = nullptr;
    // BIO_get_mem_data points text into the BIO's own buffer, so the string copies it before
    // BIO_free releases that buffer.
    const long size = BIO_get_mem_data(out, &text);
    std::string pem(text, static_cast<std::size_t>(size));
    BIO_free(out);
    EVP_PKEY_free(key);
    return pem;
}

// An encrypted key is opened with the passphrase in a file, where no terminal asks for
// it (a build server); a wrong one is named as such, not as "no PEM private key".
TEST_F(PackTool, AnEncryptedKeyOpensWithThePassphraseFromAFile) {
    writeFile(path("manifest.txt"), "slot 0 0 empty\n");
    const std::string key = path("signer.pem");
    writeFile(key, encryptedKey("plant release 3"));
    using std::filesystem::perms;
    std::filesystem::permissions(key, perms::owner_read | perms::owner_write);
    // Each call rewrites the passphrase file with owner-only permissions and then runs the tool
    // with it.
    const auto packWith = [&](const std::string& passphrase) {
        const std::string file = path("passphrase.txt");
        writeFile(file, passphrase);
        std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
        return test::ChildProcess(test::packProgram(),
                                  {"--key", "0x5A", "--manifest", path("manifest.txt"), "--package",
                                   path("out.kvfw"), "--sign", key, "--sign-passphrase-file", file,
                                   "--name", "n", "--release", "1"},
                                  {});
    };
    // The key was encrypted without a newline, so success with this file shows that the newline at
    // the end of the file is not taken as part of the passphrase.
    auto right = packWith("plant release 3\n");
    EXPECT_EQ(right.wait(), 0) << right.standardError();
    EXPECT_TRUE(std::filesystem::exists(path("out.kvfw")));
    auto wrong = packWith("plant release 2\n");
    EXPECT_EQ(wrong.wait(), 1);
    EXPECT_NE(wrong.standardError().find("cannot be opened with the passphrase given"),
              std::string::npos)
        << wrong.standardError();
}

TEST_F(PackTool, InvalidKeyIsRefused) {
    writeFile(path("manifest.txt"), "slot 0 0 empty\n");
    // The key must be a number that fits in a byte, so 256, 0x100, a word and a negative value all
    // end with exit code 1 and the usage text.
    for (const char* key : {"256", "0x100", "five", "-1"}) {
        test::ChildProcess pack(
            test::packProgram(),
            {"--key", key, "--manifest", path("manifest.txt"), "--output", path("out.cpp")}, {});
        EXPECT_EQ(pack.wait(), 1) << key;
        EXPECT_NE(pack.standardError().find("usage"), std::string::npos) << key;
    }
}

} // namespace
} // namespace kv::pack
