#!/usr/bin/env python3
"""Derives the rational approximations of the Fresnel integrals and their auxiliary functions
used by dfren1, and writes them as C++ source.

Usage: scripts/fresnel_coefficients.py > src/narvel/infinite/dfren1_coefficients.hpp
Needs python3-mpmath; the build does not (the generated header is committed).

Forms (t = x^4 for |x| <= 1.6, e = 1/x^4 beyond; D(v) = 1 + v*Q(v)):
  C(x) = x   * PC(t) / D(t)        S(x) = x^3 * PS(t) / D(t)
  f(x) = PF(e) / (D(e) * x)        g(x) = PG(e) / (D(e) * x^3)                 1.6 < x <= 2.4
  f(x) = (1/pi   + e*PF3(e)/D(e)) / x
  g(x) = (1/pi^2 + e*PG3(e)/D(e)) / x^3                                        x > 2.4

Each pair (P, Q) is a near-minimax fit of the relative error on its interval: linearised
least squares on a Chebyshev grid (Sanathanan-Koerner iteration: each step divides the
residual by the previous denominator) with Lawson re-weighting towards equal ripple, all in
60-digit arithmetic. The coefficients are then rounded to double one at a time, the others
fitted again after each rounding. The reference values come from mpmath's fresnelc and
fresnels.
"""

import sys

import mpmath as mp

mp.mp.dps = 60
PI = mp.pi
HALF = mp.mpf(1) / 2
# The bound of the f ranges at 2.4 is 2.4 rounded to single precision.
B24F = mp.mpf(2.4000000953674316)


def aux_fg(x):
    """f(x) and g(x) from C and S (well conditioned for the moderate x used here)."""
    c, s = mp.fresnelc(x), mp.fresnels(x)
    k, n = mp.cospi(x * x / 2), mp.sinpi(x * x / 2)
    return k * (HALF - s) - n * (HALF - c), k * (HALF - c) + n * (HALF - s)


def target(name, v):
    """The function of v (t or e) that P/D approximates."""
    if name in ("C1", "C2", "S1", "S2"):
        if v == 0:
            return mp.mpf(1) if name[0] == "C" else PI / 6
        x = mp.root(v, 4)
        return mp.fresnelc(x) / x if name[0] == "C" else mp.fresnels(x) / x**3
    if v == 0:
        return {"F3": -3 / PI**3, "G3": -15 / PI**4}[name]
    x = 1 / mp.root(v, 4)
    f, g = aux_fg(x)
    return {
        "F1": lambda: x * f,
        "F2": lambda: x * f,
        "G1": lambda: x**3 * g,
        "G2": lambda: x**3 * g,
        "F3": lambda: (x * f - 1 / PI) / v,
        "G3": lambda: (x**3 * g - 1 / PI**2) / v,
    }[name]()


def fit(name, ts, ys, np_, nq, fixed, iters):
    """P of NP_ and Q of NQ coefficients, the entries of FIXED (index into P then Q) held;
    returns (max relative error on the grid, coefficients of P then Q)."""
    n = np_ + nq
    free = [j for j in range(n) if j not in fixed]
    w = [mp.mpf(1)] * len(ts)
    dprev = [mp.mpf(1)] * len(ts)
    best = None
    for it in range(iters):
        coef = [None] * n
        for j, v in fixed.items():
            coef[j] = v
        if free:
            A = mp.matrix(len(ts), len(free))
            rhs = mp.matrix(len(ts), 1)
            for i, (t, y) in enumerate(zip(ts, ys)):
                sc = mp.sqrt(w[i]) / (abs(dprev[i]) * abs(y))
                row = [t**j for j in range(np_)] + [-y * t ** (j + 1) for j in range(nq)]
                r = y - sum(row[j] * v for j, v in fixed.items())
                for jj, j in enumerate(free):
                    A[i, jj] = sc * row[j]
                rhs[i] = sc * r
            c, _ = mp.qr_solve(A, rhs)
            for jj, j in enumerate(free):
                coef[j] = c[jj]
        p, q = coef[:np_], coef[np_:]
        err = []
        for i, (t, y) in enumerate(zip(ts, ys)):
            d = 1 + t * mp.polyval(q[::-1], t)
            dprev[i] = d
            err.append((mp.polyval(p[::-1], t) / d - y) / y)
        e = max(abs(x) for x in err)
        if best is None or e < best[0]:
            best = (e, coef)
        if not free:
            break
        if it >= 5:
            s = sum(w[i] * abs(err[i]) for i in range(len(ts)))
            w = [w[i] * abs(err[i]) / s for i in range(len(ts))]
            floor = max(w) * mp.mpf(10) ** -40
            w = [max(x, floor) for x in w]
    return best


def fit_rounded(name, a, b, np_, nq, grid=200):
    """The fit, then its coefficients rounded to double one at a time (lowest powers first,
    alternating between P and Q), the others fitted again after each rounding so that they
    absorb its error."""
    # Interior points first: mpmath's Householder step fails on a zero leading entry, which
    # the point t = 0 gives once P(0) is held.
    ts = [a + (b - a) * (1 - mp.cospi((i + HALF) / grid)) / 2 for i in range(grid)] + [a, b]
    ys = [target(name, t) for t in ts]
    fixed = {}
    e0, coef = fit(name, ts, ys, np_, nq, fixed, iters=100)
    order = []
    for k in range(max(np_, nq + 1)):
        if k < np_:
            order.append(k)
        if 1 <= k <= nq:
            order.append(np_ + k - 1)
    for j in order:
        fixed[j] = mp.mpf(float(coef[j]))
        _, coef = fit(name, ts, ys, np_, nq, fixed, iters=40)
    return e0, coef[:np_], coef[np_:]


def check(name, a, b, p, q, n=2000):
    """Max relative error of the fit with its coefficients rounded to double."""
    p = [mp.mpf(float(x)) for x in p]
    q = [mp.mpf(float(x)) for x in q]
    worst = mp.mpf(0)
    for i in range(n + 1):
        t = a + (b - a) * mp.mpf(i) / n
        y = target(name, t)
        r = mp.polyval(p[::-1], t) / (1 + t * mp.polyval(q[::-1], t))
        worst = max(worst, abs((r - y) / y))
    return worst


SPECS = [
    # name, interval of t or e, lengths of P and Q, what it serves
    ("C1", 0, mp.mpf("1.2") ** 4, 5, 4, "C, |x| <= 1.2"),
    ("C2", mp.mpf("1.2") ** 4, mp.mpf("1.6") ** 4, 6, 5, "C, 1.2 < |x| <= 1.6"),
    ("S1", 0, mp.mpf("1.2") ** 4, 5, 4, "S, |x| <= 1.2"),
    ("S2", mp.mpf("1.2") ** 4, mp.mpf("1.6") ** 4, 6, 5, "S, 1.2 < |x| <= 1.6"),
    ("F1", 1 / mp.mpf("1.9") ** 4, 1 / mp.mpf("1.6") ** 4, 6, 5, "f, 1.6 < |x| <= 1.9"),
    ("F2", 1 / B24F**4, 1 / mp.mpf("1.9") ** 4, 6, 5, "f, 1.9 < |x| <= 2.4000000953674316"),
    ("F3", 0, 1 / B24F**4, 7, 6, "f, |x| > 2.4000000953674316 (correction to 1/pi)"),
    ("G1", 1 / mp.mpf("1.9") ** 4, 1 / mp.mpf("1.6") ** 4, 6, 5, "g, 1.6 < |x| <= 1.9"),
    ("G2", 1 / mp.mpf("2.4") ** 4, 1 / mp.mpf("1.9") ** 4, 6, 5, "g, 1.9 < |x| <= 2.4"),
    ("G3", 0, 1 / mp.mpf("2.4") ** 4, 7, 6, "g, |x| > 2.4 (correction to 1/pi^2)"),
]


def cxx(values):
    """The values as a braced list, one per line."""
    return "\n".join("    " + repr(float(v)) + "," for v in values)


def main():
    out = [
        "// Generated by scripts/fresnel_coefficients.py; do not edit.",
        "// Rational approximations of dfren1, coefficients in increasing powers:",
        "// value = P(v) / (1 + v*Q(v)), v = x^4 for C and S, v = 1/x^4 for f and g.",
        "#pragma once",
        "",
        "#include <array>",
        "",
        "namespace narvel::dfren1_coefficients {",
        "",
    ]
    for name, a, b, np_, nq, what in SPECS:
        e, p, q = fit_rounded(name, mp.mpf(a), mp.mpf(b), np_, nq)
        r = check(name, mp.mpf(a), mp.mpf(b), p, q)
        print(f"{name}: fit {mp.nstr(e, 3)}, rounded to double {mp.nstr(r, 3)}", file=sys.stderr)
        out.append(f"// {what}: relative error of the fit {mp.nstr(r, 2)}")
        out.append(f"inline constexpr std::array<double, {np_}> P{name} = {{\n{cxx(p)}\n}};")
        out.append(f"inline constexpr std::array<double, {nq}> Q{name} = {{\n{cxx(q)}\n}};")
        out.append("")
    out.append("}  // namespace narvel::dfren1_coefficients")
    print("\n".join(out))


if __name__ == "__main__":
    main()
