/*
 * Parses the simulator's command line into DevsimOptions from one table. Each entry has a name, an
 * argument label or none, help text, and a lambda that applies the value. parseDevsimOptions
 * accepts --name VALUE and --name=VALUE, finds the name in the table, and stops with an error text
 * at the first unknown name, missing or unexpected value, or rejected value. The same table yields
 * the help rows and the usage text. Identity options change the last identity in config.script, so
 * where they stand relative to --next decides which identity they set.
 */
#include "sim/devsim_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace kv::sim {
namespace {

// Parses a number in decimal or with 0x; fails on anything else or outside [0, max].
bool toNumber(const std::string& text, unsigned long max, unsigned long& value) {
    // A leading '-' is refused because strtoul would accept it and negate the value.
    if (text.empty() || text[0] == '-')
        return false;
    char* end = nullptr;
    // errno is cleared so that only an ERANGE from this call counts.
    errno = 0;
    // Base 0 makes strtoul read 0x as hexadecimal. A lone leading 0 makes it octal, so "010" gives
    // 8.
    value = std::strtoul(text.c_str(), &end, 0);
    // *end must be the terminator, which refuses trailing text such as "12ms".
    return errno == 0 && *end == '\0' && value <= max;
}

template <typename T> bool toField(const std::string& text, unsigned long max, T& field) {
    unsigned long value = 0;
    if (!toNumber(text, max, value))
        return false;
    // Narrowed only after the range check, so the caller's max is what keeps the value within the
    // field.
    field = static_cast<T>(value);
    return true;
}

bool toMs(const std::string& text, std::chrono::milliseconds& field) {
    unsigned long value = 0;
    // The limit is 3,600,000 ms, one hour.
    if (!toNumber(text, 3'600'000, value))
        return false;
    field = std::chrono::milliseconds(value);
    return true;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    // getline yields no part for empty text and none after a trailing separator, so "1," gives
    // just "1". "a,,b" gives an empty middle part, which toNumber refuses.
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

bool toBytes(const std::string& text, std::vector<std::uint8_t>& bytes) {
    // The vector is cleared first, so a repeated option replaces the list instead of adding to it.
    bytes.clear();
    for (const auto& part : split(text, ',')) {
        std::uint8_t byte = 0;
        if (!toField(part, 0xFF, byte))
            return false;
        bytes.push_back(byte);
    }
    // An empty list is refused. Example: "0xC2,0xC5" gives {0xC2, 0xC5}.
    return !bytes.empty();
}

// ADDR[:TIMES]
bool toFault(const std::string& text, FrameKind kind, std::vector<FrameFault>& faults) {
    const auto parts = split(text, ':');
    // TIMES defaults to 1. Example: "0x100:3" gives address 0x100, three times.
    FrameFault fault{kind, 0, 1};
    if (parts.empty() || parts.size() > 2 || !toField(parts[0], 0xFFFFFF, fault.address) ||
        (parts.size() == 2 && !toField(parts[1], 1'000'000, fault.times)))
        return false;
    faults.push_back(fault);
    return true;
}

bool toCountFault(const std::string& text, FrameKind kind, std::vector<FrameFault>& faults) {
    // Count-only faults leave the address at 0.
    FrameFault fault{kind, 0, 1};
    if (!toField(text, 1'000'000, fault.times))
        return false;
    faults.push_back(fault);
    return true;
}

struct Option {
    const char* name;
    const char* argument; // nullptr: a flag
    std::string help;     // ends with the default
    std::function<bool(DevsimOptions&, const std::string&)> apply;
};

std::string buildKeyText() {
    const auto key = buildKey();
    if (!key)
        return "none";
    // Eight bytes hold "0xFF" and its terminator.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", *key);
    return text;
}

Identity& current(DevsimOptions& o) {
    // Every identity option relies on script holding at least one entry.
    return o.config.script.back();
}

const std::vector<Option>& optionTable() {
    // Built once, on the first call, so the key and phrase defaults in the help text are computed
    // then.
    static const std::vector<Option> table = {
        {"--com", "N", "COM number to link (default: first free from COM200 up)",
         [](DevsimOptions& o, const std::string& v) {
             // 0 is refused, so a given COM number lies from 1 to 255.
             return toField(v, 255, o.comNumber) && o.comNumber > 0;
         }},
        {"--device", "CODE", "device code, e.g. 0x42, 0xC7, 0xFD (default 0x42)",
         [](DevsimOptions& o, const std::string& v) {
             return toField(v, 0xFF, current(o).deviceCode);
         }},
        {"--bios", "N", "bootloader version (default 9)",
         [](DevsimOptions& o, const std::string& v) {
             return toField(v, 0xFF, current(o).biosVersion);
         }},
        {"--board", "N", "board index (default 2)",
         [](DevsimOptions& o, const std::string& v) {
             return toField(v, 0xFF, current(o).boardIndex);
         }},
        {"--prep", "N", "preparation code (default 3)",
         [](DevsimOptions& o, const std::string& v) {
             return toField(v, 0xFF, current(o).prepCode);
         }},
        {"--basic", nullptr, "basic identification: code, 'K' (default extended: 'V' ... 'K')",
         [](DevsimOptions& o, const std::string&) {
             current(o).identMode = IdentMode::Basic;
             return true;
         }},
        {"--polls", "LIST", "poll bytes answered, e.g. 0xC2,0xC5 (default 0xC2,0xC5,0xC6)",
         [](DevsimOptions& o, const std::string& v) { return toBytes(v, current(o).pollBytes); }},
        {"--no-record", nullptr, "no 'R' record for versions 8 to 31 (default: sent)",
         [](DevsimOptions& o, const std::string&) {
             current(o).sendRecord = false;
             return true;
         }},
        {"--record-text", "TEXT",
         "'R' record text, up to 24 characters (default \"KESTROVAN SIMULATOR\")",
         [](DevsimOptions& o, const std::string& v) {
             // The text is stored before the length check, but a refusal ends the parse anyway.
             current(o).recordText = v;
             return v.size() <= 24;
         }},
        {"--keep", "START,LENGTH", "keep range in the 'R' record, address units (default 0,0)",
         [](DevsimOptions& o, const std::string& v) {
             const auto parts = split(v, ',');
             // Exactly two comma-separated values, each up to 0xFFFF.
             return parts.size() == 2 && toField(parts[0], 0xFFFF, current(o).keepStart) &&
                    toField(parts[1], 0xFFFF, current(o).keepLength);
         }},
        {"--move-on", "EVENT",
         "never, programmed or followup: when the next identity takes over (default never)",
         [](DevsimOptions& o, const std::string& v) {
             if (v == "never")
                 current(o).moveOn = MoveOn::Never;
             else if (v == "programmed")
                 current(o).moveOn = MoveOn::ProgrammingCompleted;
             else if (v == "followup")
                 current(o).moveOn = MoveOn::FollowUpReceived;
             else
                 return false;
             return true;
         }},
        {"--next", nullptr, "start the next identity of the script, a copy of the current one",
         [](DevsimOptions& o, const std::string&) {
             Identity next = current(o);
             // The copy does not inherit the move-on event; it stays Never until --move-on sets it
             // again.
             next.moveOn = MoveOn::Never;
             o.config.script.push_back(next);
             return true;
         }},
        {"--new-device", nullptr, "the current identity is another physical device (erased memory)",
         [](DevsimOptions& o, const std::string&) {
             // The new id is one above every id in the script so far, so no earlier identity
             // shares it.
             unsigned highest = 0;
             for (const auto& identity : o.config.script)
                 highest = std::max(highest, identity.deviceId);
             current(o).deviceId = highest + 1;
             return true;
         }},
        {"--key", "BYTE|none",
         "scrambling key K (default " + buildKeyText() + ", this build's key)",
         [](DevsimOptions& o, const std::string& v) {
             if (v == "none") {
                 o.config.key.reset();
                 return true;
             }
             std::uint8_t key = 0;
             if (!toField(v, 0xFF, key))
                 return false;
             o.config.key = key;
             return true;
         }},
        {"--phrase", "TEXT",
         "follow-up phrase, 15 characters (default \"" + buildFollowUpPhrase() + "\")",
         [](DevsimOptions& o, const std::string& v) {
             o.config.followUpPhrase = v;
             // Exactly 15 characters are accepted.
             return v.size() == 15;
         }},
        {"--nak", "ADDR[:TIMES]", "answer 'N' to the write frame at ADDR, TIMES times (default 1)",
         [](DevsimOptions& o, const std::string& v) {
             // Write, EEPROM and 0xCC faults share one vector each for nak and silent; FrameKind
             // tells them apart.
             return toFault(v, FrameKind::Write, o.config.faults.nak);
         }},
        {"--nak-eeprom", "E[:TIMES]", "answer 'N' to the EEPROM frame for address E",
         [](DevsimOptions& o, const std::string& v) {
             return toFault(v, FrameKind::Eeprom, o.config.faults.nak);
         }},
        {"--nak-cc", "TIMES", "answer 'N' to 0xCC",
         [](DevsimOptions& o, const std::string& v) {
             return toCountFault(v, FrameKind::EnterProgramming, o.config.faults.nak);
         }},
        {"--silent", "ADDR[:TIMES]", "do not answer the write frame at ADDR (nor store it)",
         [](DevsimOptions& o, const std::string& v) {
             return toFault(v, FrameKind::Write, o.config.faults.silent);
         }},
        {"--silent-eeprom", "E[:TIMES]", "do not answer the EEPROM frame for address E",
         [](DevsimOptions& o, const std::string& v) {
             return toFault(v, FrameKind::Eeprom, o.config.faults.silent);
         }},
        {"--silent-cc", "TIMES", "do not answer 0xCC",
         [](DevsimOptions& o, const std::string& v) {
             return toCountFault(v, FrameKind::EnterProgramming, o.config.faults.silent);
         }},
        {"--garbage", "BYTES", "bytes sent before replies, e.g. 0x00,0x11 (default none)",
         [](DevsimOptions& o, const std::string& v) {
             Faults& f = o.config.faults;
             // --garbage turns on both targets only when --garbage-on has not chosen any. An
             // earlier --garbage-on polls therefore stays as polls only, and a later one overrides
             // either way.
             if (!f.garbageBeforePollReplies && !f.garbageBeforeFrameReplies)
                 f.garbageBeforePollReplies = f.garbageBeforeFrameReplies = true;
             return toBytes(v, f.garbage);
         }},
        {"--garbage-on", "WHICH",
         "polls, frames or all: which replies get the garbage (default all)",
         [](DevsimOptions& o, const std::string& v) {
             Faults& f = o.config.faults;
             // An unknown word clears both targets and fails the parse.
             f.garbageBeforePollReplies = v == "polls" || v == "all";
             f.garbageBeforeFrameReplies = v == "frames" || v == "all";
             return f.garbageBeforePollReplies || f.garbageBeforeFrameReplies;
         }},
        {"--split", "BYTES:MS", "write replies in pieces of BYTES with MS between (default: whole)",
         [](DevsimOptions& o, const std::string& v) {
             const auto parts = split(v, ':');
             // Pieces hold 1 to 4096 bytes. Example: "4:10" writes pieces of 4 bytes, 10 ms apart.
             return parts.size() == 2 && toField(parts[0], 4096, o.config.faults.splitBytes) &&
                    o.config.faults.splitBytes > 0 && toMs(parts[1], o.config.faults.splitPause);
         }},
        {"--chatter", "TEXT",
         "once programmed, the application sends TEXT over and over until polled (default none)",
         [](DevsimOptions& o, const std::string& v) {
             o.config.faults.chatterText = v;
             return !v.empty();
         }},
        {"--chatter-after", "MS",
         "quiet time after programming before the chatter starts (default 300)",
         [](DevsimOptions& o, const std::string& v) {
             return toMs(v, o.config.faults.chatterAfterIdle);
         }},
        {"--chatter-endless", nullptr,
         "the device sends the --chatter text from the start and never stops, even when polled",
         [](DevsimOptions& o, const std::string&) {
             o.config.faults.chatterEndless = true;
             return true;
         }},
        {"--drop-after", "N", "unplug after N frames have been answered (default never)",
         [](DevsimOptions& o, const std::string& v) {
             return toField(v, 1'000'000, o.config.faults.dropLinkAfterFrames);
         }},
        {"--replug", "MS",
         "after an unplug, come back as a new pseudo-terminal after MS (default: stay away)",
         [](DevsimOptions& o, const std::string& v) {
             // replugAfter is set only when the value parses, so a bad value leaves the link to
             // stay away.
             std::chrono::milliseconds ms{};
             if (!toMs(v, ms))
                 return false;
             o.config.faults.replugAfter = ms;
             return true;
         }},
        {"--flash-delay", "MS", "delay before the reply to each write or EEPROM frame (default 0)",
         [](DevsimOptions& o, const std::string& v) {
             return toMs(v, o.config.timing.flashWriteDelay);
         }},
        {"--line-timing", nullptr,
         "answer no earlier than the bytes could cross the wire (default off)",
         [](DevsimOptions& o, const std::string&) {
             o.config.timing.lineTiming = true;
             return true;
         }},
        {"--baud", "N", "line speed for --line-timing and the chatter (default 115200)",
         [](DevsimOptions& o, const std::string& v) {
             // Zero is refused; DeviceServer's wireTime divides by this rate.
             return toField(v, 4'000'000, o.config.timing.baudRate) && o.config.timing.baudRate > 0;
         }},
        {"--frame-gap", "MS", "quiet time after which an incomplete frame is dropped (default 500)",
         [](DevsimOptions& o, const std::string& v) { return toMs(v, o.config.timing.frameGap); }},
        {"--dump", "FILE",
         "write memory and EEPROM as Intel HEX to FILE at exit (default: no dump)",
         [](DevsimOptions& o, const std::string& v) {
             o.dumpPath = v;
             return !v.empty();
         }},
        {"--own-terminal", nullptr,
         "start a session of its own with the pseudo-terminal as its controlling terminal, so "
         "Wine does not take it (default off)",
         [](DevsimOptions& o, const std::string&) {
             o.ownTerminal = true;
             return true;
         }},
    };
    return table;
}

} // namespace

ParseStatus parseDevsimOptions(const std::vector<std::string>& args, DevsimOptions& options,
                               std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // The name is cut at the first '=', so a value may itself contain '='.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            hasValue = true;
        }
        // --help returns Help as soon as it is reached, but an error in an earlier argument is
        // reported first.
        if (name == "--help" || name == "-h")
            return ParseStatus::Help;
        const Option* option = nullptr;
        for (const auto& candidate : optionTable()) {
            if (name == candidate.name)
                option = &candidate;
        }
        if (!option) {
            error = "unknown option " + args[i];
            return ParseStatus::Error;
        }
        // The next argument is taken as the value even when it looks like an option, so "--com
        // --device" fails as a bad number for --com.
        if (option->argument && !hasValue) {
            if (i + 1 == args.size()) {
                error = name + " needs " + option->argument;
                return ParseStatus::Error;
            }
            value = args[++i];
        } else if (!option->argument && hasValue) {
            error = name + " takes no value";
            return ParseStatus::Error;
        }
        // Options applied before an error stay in options.
        if (!option->apply(options, value)) {
            error = "bad value for " + name + ": \"" + value + "\"";
            return ParseStatus::Error;
        }
    }
    return ParseStatus::Ok;
}

std::vector<DevsimOptionHelp> devsimOptionHelp() {
    std::vector<DevsimOptionHelp> rows;
    for (const auto& option : optionTable())
        rows.push_back({option.name, option.argument ? option.argument : "", option.help});
    // --help is added last because the parser handles it before the table lookup.
    rows.push_back({"--help", "", "this text"});
    return rows;
}

std::string devsimUsage() {
    std::string text =
        "Usage: kestrovan-devsim [options]\n"
        "Simulated bootloader device on a pseudo-terminal linked into the port map as a\n"
        "COM name; serves until SIGINT or SIGTERM. Identity options apply to the current\n"
        "identity of the script (--next starts another).\n\n";
    for (const auto& row : devsimOptionHelp()) {
        std::string head = "  " + row.option;
        if (!row.argument.empty())
            head += " " + row.argument;
        // The option column is padded to 26 characters, with at least one space before the help.
        // Example: "  --com N" (9 characters) gets 17 spaces.
        head.resize(std::max<std::size_t>(head.size() + 1, 26), ' ');
        text += head + row.help + "\n";
    }
    return text;
}

int firstFreeComNumber(const std::string& mapDir, int from) {
    for (int n = from;; ++n) {
        struct stat info {};
        // lstat counts a dangling link as taken. The search has no upper bound and returns the
        // first name with no entry.
        if (lstat((mapDir + "/COM" + std::to_string(n)).c_str(), &info) != 0)
            return n;
    }
}

} // namespace kv::sim
