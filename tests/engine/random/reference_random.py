#!/usr/bin/env python3
# An independent second implementation of the game's random numbers, written
# from the description in engine/core/Random.h only. It prints the table of
# known values that RandomTest.cpp holds; the test reads nothing from here.
# Rerun it (python3 reference_random.py) after a deliberate change to the
# generator and paste its output over the table.
#
# binary32 arithmetic: each operation is done in Python's binary64 and rounded
# once to binary32. For +, -, * and / of binary32 operands this gives the
# correctly rounded binary32 result (53 >= 2 * 24 + 2 bits).
import struct

MASK = 0xFFFFFFFF


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Reference:
    def __init__(self, seed):
        s = [seed & MASK]
        for i in range(1, 4):
            prev = s[i - 1]
            s.append((1812433253 * (prev ^ (prev >> 30)) + i) & MASK)
        self.x, self.y, self.z, self.w = s

    def state(self):
        return (self.x, self.y, self.z, self.w)

    def next_uint(self):
        t = (self.x ^ (self.x << 11)) & MASK
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & MASK
        return self.w

    def value(self):
        return f32(f32(self.next_uint() & 0x7FFFFF) / f32(8388607.0))

    def range_float(self, lo, hi):
        lo, hi = f32(lo), f32(hi)
        v = self.value()
        r = f32(lo + f32(f32(hi - lo) * v))
        return min(max(r, min(lo, hi)), max(lo, hi))

    def range_int(self, lo, hi):
        u = self.next_uint()
        if hi <= lo:
            return lo
        return lo + u % (hi - lo)


SEEDS = [0, 1, 42, 12345, 0x7FFFFFFF, 0xFFFFFFFF]
COUNT = 8
INT_RANGE = (-7, 13)
FLOAT_RANGE = (-2.5, 10.0)


# Exact C++ hexadecimal float literals, so the test compares bits, not decimals.
def hexf(x):
    if x == 0:
        return "0.0f"
    mantissa, exponent = float.hex(x).split("p")
    return mantissa.rstrip("0").rstrip(".") + "p" + exponent + "f"


def main():
    for seed in SEEDS:
        r = Reference(seed)
        state = r.state()
        uints = [r.next_uint() for _ in range(COUNT)]
        r = Reference(seed)
        values = [r.value() for _ in range(4)]
        r = Reference(seed)
        ints = [r.range_int(*INT_RANGE) for _ in range(4)]
        r = Reference(seed)
        floats = [r.range_float(*FLOAT_RANGE) for _ in range(4)]
        print("    {0x%08Xu," % seed)
        print("     {" + ", ".join("0x%08Xu" % s for s in state) + "},")
        print("     {" + ", ".join("0x%08Xu" % u for u in uints[:4]) + ",")
        print("      " + ", ".join("0x%08Xu" % u for u in uints[4:]) + "},")
        print("     {" + ", ".join(hexf(v) for v in values) + "},")
        print("     {" + ", ".join(str(i) for i in ints) + "},")
        print("     {" + ", ".join(hexf(v) for v in floats) + "}},")


if __name__ == "__main__":
    main()
