#!/usr/bin/env python3
"""Writes the two demonstration images of the shipped payload as Intel HEX.

They are not real firmware: each has a plausible layout (reset vector, interrupt
vectors, the identification pair at the offset the updater reads it from) and
deterministic filler instructions, so the build, the tests and the device simulator
have realistic sizes and addresses to work with. Run it from any folder; it rewrites
sample_24hj64.hex and sample_26k80.hex beside itself. The output depends on nothing
but this file.
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


class Filler:
    """A fixed linear congruential sequence, so every run writes the same bytes."""

    def __init__(self, seed):
        self.state = seed

    def next_byte(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 16) & 0xFF


def hex_record(address, record_type, data):
    body = bytes([len(data), (address >> 8) & 0xFF, address & 0xFF, record_type]) + bytes(data)
    checksum = (-sum(body)) & 0xFF
    return ":" + body.hex().upper() + f"{checksum:02X}"


def hex_text(image):
    lines = [hex_record(0, 0x04, [0x00, 0x00])]
    for offset in range(0, len(image), 16):
        lines.append(hex_record(offset, 0x00, image[offset:offset + 16]))
    lines.append(hex_record(0, 0x01, []))
    return "\n".join(lines) + "\n"


def word24(value):
    """One 16-bit-family instruction word as the HEX file holds it: low, middle,
    high byte and the phantom zero byte."""
    return [value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, 0x00]


def sample_24hj64():
    """34500 bytes (8625 instruction words) for a PIC24HJ64 part, catalogue slot (0, 6).
    Identification at bytes 1024-1025 (program address 0x200): board 16, prep 0x04."""
    main_address = 0x0400
    default_isr = 0x0300
    image = []
    image += word24(0x040000 | main_address)  # goto main
    image += word24(main_address >> 16)
    while len(image) < 0x200 * 2:  # interrupt and alternate interrupt vector tables
        image += word24(default_isr)
    image += word24(0x000000 | (0x04 << 8) | 16)  # identification: board, prep
    filler = Filler(0x24164)
    while len(image) < 34500:
        image += word24(filler.next_byte() | filler.next_byte() << 8 | filler.next_byte() << 16)
    return image


def pic18_goto(address):
    k = address // 2
    return [k & 0xFF, 0xEF, (k >> 8) & 0xFF, 0xF0 | ((k >> 16) & 0x0F)]


def sample_26k80():
    """14195 bytes for a PIC18F26K80, catalogue slot (0, 9). Identification at bytes
    14-15: board 24, prep 0x81."""
    image = []
    image += pic18_goto(0x0100)  # reset: goto main
    image += [0xFF, 0xFF, 0xFF, 0xFF]  # erased words (executed as nop)
    image += pic18_goto(0x0200)  # high-priority interrupt
    image += [0x00, 0x00]  # nop
    image += [24, 0x81]  # identification: board, prep
    image += [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00]
    image += pic18_goto(0x0280)  # low-priority interrupt
    filler = Filler(0x26080)
    while len(image) < 14195:
        image.append(filler.next_byte())
    return image


def main():
    (HERE / "sample_24hj64.hex").write_text(hex_text(sample_24hj64()))
    (HERE / "sample_26k80.hex").write_text(hex_text(sample_26k80()))


if __name__ == "__main__":
    main()
