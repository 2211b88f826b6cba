#!/usr/bin/env python3
"""The points an equal-interval run must draw, worked out here on their own from the input.

    interval_expected.py full|quick INTERVAL_MM < INPUT > EXPECTED

INPUT is a CloudCompare text export (X Y Z R G B, blanks, LF); EXPECTED gets the input lines that
the thinning keeps, in file order.

Distances are exact: each coordinate is its decimal text in whole nanometres (more than nine
decimals rounded, halves up), and the interval is the exact value of the 32-bit float of
INTERVAL_MM. (The program measures a point beyond 2^62 nm, 4.6 million km, in double precision;
the scenarios have none.)

full: in file order, a point that is still kept drops every later point, at most 1,200 points on,
whose distance from it is smaller than the interval.

quick: the first point is the reference and is not drawn; a later point is kept when its
distance d from the reference in millimetres lies strictly within 5 mm of k x I, k being round(d)
divided by round(I) (halves to even) without the remainder; an interval that rounds to 0 keeps
every point.
"""
import decimal
import fractions
import math
import struct
import sys

WINDOW = 1200
NM_PER_MM = 10 ** 6


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def nanometres(text):
    return int((decimal.Decimal(text) * 10 ** 9 + decimal.Decimal("0.5")).to_integral_value(
        rounding=decimal.ROUND_FLOOR))


def squared(p, q):
    return sum((a - b) ** 2 for a, b in zip(p, q))


def full(points, interval):
    # D < (I x 10^6)^2 for whole D is D < its ceiling.
    limit = math.ceil((interval * NM_PER_MM) ** 2) if interval > 0 else 0
    dropped = [False] * len(points)
    for i, p in enumerate(points):
        if dropped[i]:
            continue
        for j in range(i + 1, min(i + WINDOW, len(points) - 1) + 1):
            if not dropped[j] and squared(p, points[j]) < limit:
                dropped[j] = True
    return [not d for d in dropped]


def quick(points, interval):
    rounded = round(interval)  # halves to even, as the program rounds
    kept = [False]
    for p in points[1:]:
        if rounded == 0:
            kept.append(True)
            continue
        d2 = squared(points[0], p)
        halves = math.isqrt(d2) // (NM_PER_MM // 2)
        tie = (halves * (NM_PER_MM // 2)) ** 2 == d2
        mm = halves // 2 if halves % 2 == 0 or (tie and (halves // 2) % 2 == 0) else halves // 2 + 1
        k = mm // abs(rounded) * (1 if rounded > 0 else -1)
        low, high = (k * interval - 5) * NM_PER_MM, (k * interval + 5) * NM_PER_MM
        kept.append((low < 0 or d2 > low ** 2) and d2 < high ** 2)
    return kept


def main():
    kind, interval = sys.argv[1], fractions.Fraction(f32(float(sys.argv[2])))
    lines = sys.stdin.read().splitlines()
    decimal.getcontext().prec = 100
    points = [tuple(nanometres(v) for v in line.split(" ")[:3]) for line in lines]
    kept = full(points, interval) if kind == "full" else quick(points, interval)
    sys.stdout.write("".join(line + "\n" for line, k in zip(lines, kept) if k))


if __name__ == "__main__":
    main()
