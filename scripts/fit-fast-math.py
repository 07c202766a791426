#!/usr/bin/env python3
"""Fits the polynomials of engine/FastMath.h and prints their coefficients and error bounds.

Each form is the minimax polynomial (Remez exchange, in double precision) of its function over its
range in the given powers, for the absolute error (decibel forms) or the relative error (gains and
ratios). The engine evaluates them in single precision, which adds a few units in the last place;
tests/engine/FastMathTests.cpp measures the evaluated forms against the C library.

    python3 scripts/fit-fast-math.py
"""

import math


def solve(matrix, rhs):
    """Gaussian elimination with partial pivoting."""
    n = len(rhs)
    m = [row[:] + [rhs[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(n):
            if r != col:
                factor = m[r][col] / m[col][col]
                for k in range(col, n + 1):
                    m[r][k] -= factor * m[col][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def exchanged(dense, errors, count):
    """The next reference points: the largest error of each run of one sign, the smaller ends
    dropped down to count; None when the errors alternate fewer times."""
    extremes, i = [], 0
    while i < len(dense):
        j, best = i, i
        while j < len(dense) and (errors[j] >= 0) == (errors[i] >= 0):
            if abs(errors[j]) > abs(errors[best]):
                best = j
            j += 1
        extremes.append(best)
        i = j
    while len(extremes) > count:
        extremes.pop(0 if abs(errors[extremes[0]]) < abs(errors[extremes[-1]]) else -1)
    return [dense[k] for k in extremes] if len(extremes) == count else None


def remez(f, lo, hi, powers, scale, fixed=lambda x: 0.0, grid=20000, rounds=40):
    """Minimax sum of c_k x^k over the powers (plus a fixed part) for f on [lo, hi], of the error
    divided by scale(x).

    Returns the coefficients and the largest scaled error over a dense grid (which leaves out the
    origin, where a form without constant term is exact)."""
    n = len(powers)
    dense = [lo + (hi - lo) * (i + 0.5) / grid for i in range(grid)]
    points = [lo + (hi - lo) * (0.5 - 0.5 * math.cos(math.pi * (i + 0.5) / (n + 1))) for i in range(n + 1)]
    weight = scale

    def error(c, x):
        return (fixed(x) + sum(ck * x ** k for ck, k in zip(c, powers)) - f(x)) / weight(x)

    coefficients, largest = None, None
    for _ in range(rounds):
        rows = [[x ** k for k in powers] + [(-1) ** i * weight(x)] for i, x in enumerate(points)]
        coefficients = solve(rows, [f(x) - fixed(x) for x in points])[:n]
        errors = [error(coefficients, x) for x in dense]
        largest = max(abs(e) for e in errors)
        points = exchanged(dense, errors, n + 1)
        if points is None:
            break
    return coefficients, largest


def rationalRemez(g, lo, hi, numeratorTerms, denominatorPowers, grid=40000, rounds=60):
    """Minimax P(w) / Q(w), Q's constant 1, for the relative error against g on [lo, hi]; the
    reference equations are linearised with the previous Q. The grid is denser at the low end."""
    n = numeratorTerms + denominatorPowers
    dense = [lo + (hi - lo) * ((i + 0.5) / grid) ** 2 for i in range(grid)]
    points = [lo + (hi - lo) * (0.5 - 0.5 * math.cos(math.pi * (i + 0.5) / (n + 1))) for i in range(n + 1)]
    p, q = [1.0] + [0.0] * (numeratorTerms - 1), [1.0] + [0.0] * denominatorPowers

    def poly(c, w):
        return sum(ck * w ** k for k, ck in enumerate(c))

    largest = None
    for _ in range(rounds):
        for _ in range(8):
            rows, rhs = [], []
            for i, w in enumerate(points):
                gi = g(w)
                rows.append([w ** k for k in range(numeratorTerms)] + [-gi * w ** k for k in range(1, denominatorPowers + 1)]
                            + [-(-1) ** i * gi * poly(q, w)])
                rhs.append(gi)
            solution = solve(rows, rhs)
            p, q = solution[:numeratorTerms], [1.0] + solution[numeratorTerms:n]
        errors = [(poly(p, w) / poly(q, w) - g(w)) / g(w) for w in dense]
        largest = max(abs(e) for e in errors)
        points = exchanged(dense, errors, n + 1)
        if points is None:
            break
    return p, q, largest


def db(x):
    return 20.0 * math.log10(x)


def ratio(g, w):
    """g(z) / z at z = sqrt(w), its limit 1 at 0."""
    return 1.0 if w == 0.0 else g(math.sqrt(w)) / math.sqrt(w)


def absolute(x):
    return 1.0


def relativeTo(f):
    return lambda x: abs(f(x))


# The logarithm's error is held to 1e-6 dB plus 2^-21 of its size (a float's rounding of it).
def logarithmScale(x):
    return 1.0e-6 + abs(db(1.0 + x)) * 2.0 ** -21


# name, function, range, powers, error scale, fixed part
FORMS = [
    ("decibelsFromMagnitude: 20 log10 (1 + u), mantissa around 1", lambda u: db(1.0 + u),
     math.sqrt(0.5) - 1.0, math.sqrt(2.0) - 1.0, range(1, 9), logarithmScale, None),
    ("powerOfTwo: 2^f", lambda f: 2.0 ** f, -0.5, 0.5, range(0, 7), relativeTo(lambda f: 2.0 ** f), None),
    ("powerOfTwo: 2^2f beside it, 1 at f = 0", lambda f: 4.0 ** f, -0.5, 0.5, range(1, 7), relativeTo(lambda f: 4.0 ** f),
     lambda f: 1.0),
    ("tanhRatio: tanh (z) / z in w = z^2", lambda w: ratio(math.tanh, w), 0.0, 0.25, range(0, 5),
     relativeTo(lambda w: ratio(math.tanh, w)), None),
    ("logCoshDb: 20 log10 (cosh z) in w = z^2", lambda w: db(math.cosh(math.sqrt(w))), 0.0, 0.25, range(1, 5), absolute, None),
    ("logSinhRatioDb: 20 log10 (sinh z / z) in w = z^2", lambda w: db(ratio(math.sinh, w)), 0.0, 0.25, range(1, 4), absolute, None),
    ("logTanhRatioDb: 20 log10 (tanh z / z) in w = z^2", lambda w: db(ratio(math.tanh, w)), 0.0, 0.25, range(1, 5), absolute, None),
    ("logOnePlusDb: 20 log10 (1 + t)", lambda t: db(1.0 + t), -0.125, 0.125, range(1, 6), absolute, None),
]


def main():
    for name, f, lo, hi, powers, scale, fixed in FORMS:
        powers = list(powers)
        unit = {absolute: "dB", logarithmScale: "of 1e-6 dB + 2^-21 of the size"}.get(scale, "relative")
        if powers[0] == 1 and fixed is None:
            # Without constant term the form is exact at the origin: it is fitted as x times a
            # polynomial of one degree less, for the same error of the product.
            coefficients, largest = remez(lambda x: f(x) / x, lo, hi, [k - 1 for k in powers],
                                          lambda x: scale(x) / abs(x))
        else:
            coefficients, largest = remez(f, lo, hi, powers, scale, fixed or (lambda x: 0.0))
        print(f"{name} on [{lo:.6g}, {hi:.6g}]: error {largest:.3g} {unit}")
        for k, c in zip(powers, coefficients):
            print(f"    x^{k}: {c:.12g}")

    # scaledTanh: tanh z = z P(z^2) / Q(z^2) up to |z| = 9, beyond which it rounds to +-1.
    p, q, largest = rationalRemez(lambda w: ratio(math.tanh, w), 0.0, 81.0, 4, 5)
    print(f"scaledTanh: tanh (z) / z as P (w) / Q (w), w = z^2 on [0, 81]: error {largest:.3g} relative")
    print("    P: " + ", ".join(f"{c:.17g}" for c in p))
    print("    Q: " + ", ".join(f"{c:.17g}" for c in q))

    # decibelsFromMagnitudeByEighths: one cubic per eighth of the mantissa, in v = 1 + r with
    # r in [0, 1/8), the mantissa 1 + k/8 + r.
    print("decibelsFromMagnitudeByEighths: 20 log10 (k/8 + v), v in [1, 1.125]")
    worst = 0.0
    table = [[], [], [], []]
    for k in range(8):
        coefficients, largest = remez(lambda v, k=k: db(k / 8.0 + v), 1.0, 1.125, [0, 1, 2, 3], absolute)
        worst = max(worst, largest)
        for i, c in enumerate(coefficients):
            table[i].append(c)
    for i, row in enumerate(table):
        print(f"    c{i}: " + ", ".join(f"{c:.9g}" for c in row))
    print(f"    error {worst:.3g} dB")


if __name__ == "__main__":
    main()
