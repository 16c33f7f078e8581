#!/usr/bin/env python3
"""Reference values for the tests of the Fresnel integrals and the half-plane field, in
high-precision arithmetic (python3-mpmath), written as C++ source.

Usage: tests/narvel/infinite/make_references.py > tests/narvel/infinite/references.inc

- C, S: mpmath's fresnelc and fresnels up to x = 8; beyond, from f and g.
- f, g: from C and S up to x = 8; beyond, from their asymptotic series (whose error is below
  the first omitted term), checked against the first way between 7 and 8.
- cos(pi x^2/2), sin(pi x^2/2): x^2/2 reduced modulo 2 in exact rational arithmetic.
- H of the half-plane problem from its integral form
      H = (e^(i pi/4)/sqrt(pi)) sum_j e^(-i k R cos(phi -+ phi0)) I(U_j),
      I(U) = int_U^inf e^(-i t^2) dt = (sqrt(pi)/2) e^(-i pi/4) erfc(e^(i pi/4) U),
  and E = curl(H e_z) / (i k) with its derivatives by mpmath's numerical differentiation.
"""

import math
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 50
HALF = mp.mpf(1) / 2


def phase(x):
    """x^2/2 modulo 2, exactly, for the double x."""
    q = Fraction(x) ** 2 / 2
    return q - 2 * math.floor(q / 2)


def cs_pxx(x):
    p = phase(x)
    p = mp.mpf(p.numerator) / p.denominator
    return mp.cospi(p), mp.sinpi(p)


def fg_series(x):
    """f and g of x > 0 from their asymptotic series."""
    x = mp.mpf(x)
    z = 1 / (mp.pi * x * x) ** 2
    f = g = mp.mpf(0)
    tf = tg = mp.mpf(1)
    m = 0
    while True:
        f += tf
        g += tg
        nf = -tf * (4 * m + 1) * (4 * m + 3) * z
        ng = -tg * (4 * m + 3) * (4 * m + 5) * z
        if abs(nf) > abs(tf) or abs(nf) < mp.mpf(10) ** -45 * abs(f):
            break
        tf, tg = nf, ng
        m += 1
    return f / (mp.pi * x), g / (mp.pi**2 * x**3)


def fg_direct(x):
    x = mp.mpf(x)
    c, s = mp.fresnelc(x), mp.fresnels(x)
    k, n = cs_pxx(float(x))
    return k * (HALF - s) - n * (HALF - c), k * (HALF - c) + n * (HALF - s)


def fresnel_ref(x):
    """C, S, f, g at the double x."""
    a = abs(x)
    if a <= 8:
        C, S = mp.fresnelc(a), mp.fresnels(a)
        f, g = fg_direct(a)
    else:
        f, g = fg_series(a)
        k, n = cs_pxx(a)
        C = HALF + f * n - g * k
        S = HALF - f * k - g * n
    if x < 0:
        k, n = cs_pxx(a)
        C, S = -C, -S
        f, g = k - n - f, k + n - g
    return C, S, f, g


def check_series():
    for x in (7.0, 7.5, 8.0):
        f1, g1 = fg_series(x)
        f2, g2 = fg_direct(x)
        assert abs(f1 / f2 - 1) < 1e-30 and abs(g1 / g2 - 1) < 1e-30, x


def num(v):
    return repr(float(v))


def fresnel_points():
    xs = [0.0, 1e-100, 1e-20, 1e-8, 1e-3]
    xs += [0.04 * i + 0.013 for i in range(40)]  # up to 1.6
    xs += [1.6 + 0.02 * i + 0.007 for i in range(15)]  # 1.6 .. 1.9
    xs += [1.9 + 0.033 * i + 0.011 for i in range(15)]  # 1.9 .. 2.4
    xs += [2.4 + 0.26 * i + 0.019 for i in range(30)]  # 2.4 .. 10
    for b in (1.2, 1.6, 1.9, 2.4, 2.4000000953674316):
        xs += [math.nextafter(b, 0), b, math.nextafter(b, 10)]
    xs += [12.5, 33.3, 100.1, 1000.7, 12345.678, 1e6 + 0.37, 1e9 + 0.123, 2147483648.5, 1e12 + 0.3,
           2.0**52 - 0.5, 2.0**52, 2.0**53, 1e18, 1e40, 1e76, 8.2e76, 1e77, 1e100, 1e102, 1e103, 1e200,
           1e300]
    return xs + [-x for x in xs if x != 0]


def pxx_points():
    return [0.3, 1.0, 2.0, 3.5, 1000.3, 2345.678, 12345.6789, 1e6 + 0.123, 3e7 + 0.77, 123456789.123,
            2147483648.5, 3e9 + 0.25, 1e12 + 0.1, 4.5e15 + 1, 2.0**52 - 1.5, 2.0**52]


def pix_points():
    return [0.1, 0.2499, 0.25, 0.3, 0.75, 0.7501, 0.9, 1.3, 2.6, 7.77, 12345.25, 1e9 + 0.1,
            2147483648.75, 1e15 + 0.5, 2.0**53 - 1]


def halfplane(k, phi0):
    """H(x, y) of the half-plane problem, polar angle in (-pi, pi)."""
    c = mp.expjpi(mp.mpf(1) / 4) / mp.sqrt(mp.pi)

    def I(u):
        return mp.sqrt(mp.pi) / 2 * mp.expjpi(-mp.mpf(1) / 4) * mp.erfc(mp.expjpi(mp.mpf(1) / 4) * u)

    def H(x, y):
        r = mp.sqrt(x * x + y * y)
        phi = mp.atan2(y, x)
        s = mp.sqrt(2 * k * r)
        u1 = s * mp.sin((phi - phi0) / 2)
        u2 = s * mp.sin((phi + phi0) / 2)
        return c * (mp.exp(-1j * k * r * mp.cos(phi - phi0)) * I(u1) + mp.exp(-1j * k * r * mp.cos(phi + phi0)) * I(u2))

    return H


def field_ref(H, k, x, y):
    """E, dE/dx, dE/dy at (x, y): E1 = H_y/(ik), E2 = -H_x/(ik)."""
    x, y = mp.mpf(x), mp.mpf(y)
    d = {o: mp.diff(H, (x, y), o) for o in ((1, 0), (0, 1), (2, 0), (1, 1), (0, 2))}
    ik = 1j * k
    E = (d[(0, 1)] / ik, -d[(1, 0)] / ik)
    Ex = (d[(1, 1)] / ik, -d[(2, 0)] / ik)
    Ey = (d[(0, 2)] / ik, -d[(1, 1)] / ik)
    return E, Ex, Ey


def cnum(z):
    return "{" + num(mp.re(z)) + ", " + num(mp.im(z)) + "}"


def e15_7(v):
    """1PE15.7 of the reference value, checked not to lie at a rounding boundary."""
    s = format(float(v), "15.7E")
    if v != 0:
        e = mp.floor(mp.log10(abs(v)))
        scaled = abs(v) / mp.mpf(10) ** (e - 7)
        frac = scaled - mp.floor(scaled)
        assert abs(frac - HALF) > 1e-6, (v, s)
    return s


def main():
    check_series()
    out = ["// Generated by tests/narvel/infinite/make_references.py; do not edit.", ""]

    out.append("// x, C(x), S(x), f(x), g(x).")
    out.append("inline constexpr FresnelRef kFresnelRef[] = {")
    for x in fresnel_points():
        C, S, f, g = fresnel_ref(x)
        out.append("    {" + ", ".join(num(v) for v in (x, C, S, f, g)) + "},")
    out.append("};")
    out.append("")

    out.append("// x, cos(pi x^2/2), sin(pi x^2/2).")
    out.append("inline constexpr TrigRef kPxxRef[] = {")
    for x in pxx_points():
        k, n = cs_pxx(x)
        out.append("    {" + ", ".join(num(v) for v in (x, k, n)) + "},")
    out.append("};")
    out.append("")

    out.append("// x, cos(pi x), sin(pi x).")
    out.append("inline constexpr TrigRef kPixRef[] = {")
    for x in pix_points():
        X = Fraction(x)
        r = X - 2 * math.floor(X / 2)
        r = mp.mpf(r.numerator) / r.denominator
        out.append("    {" + ", ".join(num(v) for v in (x, mp.cospi(r), mp.sinpi(r))) + "},")
    out.append("};")
    out.append("")

    out.append("// The table of the demonstration: x = -6, -5.5, ..., 6 with C, S, g, f in 1PE15.7.")
    out.append("inline constexpr const char* kDemoRows[] = {")
    for i in range(-12, 13):
        x = i * 0.5
        C, S, f, g = fresnel_ref(x)
        out.append('    "' + "".join(e15_7(v) for v in (x, C, S, g, f)) + '",')
    out.append("};")
    out.append("")

    k = 5.0
    phi0 = mp.pi / 2
    H = halfplane(k, phi0)
    out.append(f"// The half-plane field for AK = {k}, PHI0 = pi/2: x, y, E(1..2), dE/dx(1..2), dE/dy(1..2).")
    out.append(f"inline constexpr double kFieldK = {k};")
    out.append("inline constexpr FieldRef kFieldRef[] = {")
    for r in (0.02, 0.2, 1.0, 4.0):
        for j in range(16):
            phi = -math.pi + (j + 0.5) * 2 * math.pi / 16
            x, y = r * math.cos(phi), r * math.sin(phi)
            E, Ex, Ey = field_ref(H, k, x, y)
            out.append("    {" + ", ".join([num(x), num(y)] + [cnum(z) for z in E + Ex + Ey]) + "},")
    out.append("};")
    print("\n".join(out))


if __name__ == "__main__":
    main()
