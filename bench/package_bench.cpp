// Opening a firmware package of 256 KiB of images, as a Kestrovan does before it shows
// or uses one: the layout read alone, the whole check of the bytes in memory (layout,
// signature, key byte, slots) and the file read from disk and checked. The package is
// made here, signed by a key made for the run and trusted as a build trusts its signers.
// The target: 20 ms to open and check. Prints the median, fastest and slowest of the
// rounds; passes or fails nothing.
#include "bench/bench_figures.h"
#include "firmware_package/package_opening.h"
#include "tests/support/temp_dir.h"
#include "tools/package_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t benchScrambleKey = 0x5A;
const int rounds = kv::bench::scaled(25, 1);
constexpr double openTargetMs = 20;

struct BenchSlot {
    int column;
    std::size_t programBytes;
};

// The default images of the larger parts, as big as their program memory: 128, 64, 32
// and 32 KiB.
constexpr BenchSlot benchSlots[] = {{7, 128 << 10}, {6, 64 << 10}, {9, 32 << 10}, {8, 32 << 10}};

// Bytes that do not compress or repeat, as scrambled program bytes do not.
kv::pack::PackedPayload benchPayload() {
    std::mt19937 random(2026);
    kv::pack::PackedPayload payload;
    for (const BenchSlot& slot : benchSlots) {
        kv::pack::PackedSlot packed;
        packed.slot.column = slot.column;
        packed.slot.hexFile = "bench.hex";
        packed.image.programBytes.resize(slot.programBytes);
        for (auto& byte : packed.image.programBytes)
            byte = static_cast<std::uint8_t>(random());
        packed.image.resetVector = {0x00, 0x02, 0x04, 0x00};
        payload.slots.push_back(std::move(packed));
    }
    return payload;
}

struct Figures {
    double medianMs;
    double fastestMs;
    double slowestMs;
};

// The rounds of `open`, which must leave the package accepted (or, for the layout alone,
// read) every time.
Figures timed(const std::function<bool()>& open) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        const bool accepted = open();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!accepted) {
            std::fprintf(stderr, "bench: the package was refused\n");
            std::exit(1);
        }
    }
    const auto [fastest, slowest] = std::ranges::minmax(times);
    return {kv::bench::median(times), fastest, slowest};
}

void print(const char* what, const Figures& figures, bool targeted) {
    std::printf("%-40s %10.3f %10.3f %10.3f", what, figures.medianMs, figures.fastestMs,
                figures.slowestMs);
    if (targeted)
        std::printf(" %10.0f %s", openTargetMs,
                    figures.medianMs <= openTargetMs ? "within" : "OVER");
    std::printf("\n");
}

} // namespace

int main() {
    const auto signer = kv::pack::SigningKey::generate();
    if (!signer) {
        std::fprintf(stderr, "bench: OpenSSL made no signing key\n");
        return 1;
    }
    std::string why;
    const auto bytes = kv::pack::writePackage(benchPayload(), benchScrambleKey,
                                              {"Bench", "256 KiB", 1797379200}, *signer, why);
    if (!bytes) {
        std::fprintf(stderr, "bench: %s\n", why.c_str());
        return 1;
    }
    kv::test::TempDir folder;
    const std::string path = folder.path() + "/bench.kvfw";
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes->data()),
                   static_cast<std::streamsize>(bytes->size()));
    }
    const kv::package::TrustedKey trusted{kv::pack::keyIdOf(signer->publicPoint()),
                                          signer->publicPoint()};
    const kv::package::PackageTrust trust{{&trusted, 1}, benchScrambleKey, std::nullopt};
    const auto accepted = [](const kv::package::OpenedPackage& opened) {
        return opened.fault == kv::package::PackageFault::none;
    };

    std::size_t imageBytes = 0;
    for (const BenchSlot& slot : benchSlots)
        imageBytes += slot.programBytes;
    std::printf("opening a package of %zu bytes (%zu KiB of images), %d rounds\n", bytes->size(),
                imageBytes >> 10, rounds);
    std::printf("%-40s %10s %10s %10s %10s\n", "", "median ms", "min ms", "max ms", "target ms");
    print("layout read (readPackageLayout)", timed([&] {
              return kv::package::readPackageLayout(*bytes).fault == kv::package::LayoutFault::none;
          }),
          false);
    print("bytes checked (checkPackage)",
          timed([&] { return accepted(kv::package::checkPackage(*bytes, trust)); }), false);
    print("file read and checked (openPackageFile)",
          timed([&] { return accepted(kv::package::openPackageFile(path, trust)); }), true);
    return 0;
}
