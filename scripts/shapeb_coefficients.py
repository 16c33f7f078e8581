#!/usr/bin/env python3
"""Derives the constants of the residual estimator's enriched functions and writes them as C++
source.

Usage: scripts/shapeb_coefficients.py > src/bostra/estimators/hpint2/shapeb_coefficients.hpp
Needs python3-sympy (a few minutes); the build does not (the generated header is committed).

With w_d(t) = t^d - 1 (d even) or t^d - t (d odd):
  E_q = w_q minus its projection onto w_2 .. w_(q-1) in (f, g) = int f'g' over [-1, 1];
  B(k, j) = w_k(xi) w_j(eta) minus its projection, in the Dirichlet form over the square,
  onto w_k'(xi) w_j'(eta), 2 <= k', j' <= q - 1, for the raised middle order q.
Every projection is solved exactly in rational arithmetic; each constant is then written as
the single-precision value nearest to its exact fraction.
"""
import re
import struct
from fractions import Fraction as Fr

import sympy as sp

t = sp.symbols("t")


def w(d):
    return t**d - 1 if d % 2 == 0 else t**d - t


def integral(e):
    return Fr(str(sp.integrate(sp.expand(e), (t, -1, 1))))


def dd(a, b):
    return integral(sp.diff(w(a), t) * sp.diff(w(b), t))


def mm(a, b):
    return integral(w(a) * w(b))


def form(k, j, kk, jj):
    return dd(k, kk) * mm(j, jj) + mm(k, kk) * dd(j, jj)


def project(target, basis, product):
    if not basis:
        return []
    G = sp.Matrix([[product(a, b) for b in basis] for a in basis])
    r = sp.Matrix([product(target, b) for b in basis])
    c = G.LUsolve(r)
    return [(basis[i], -Fr(str(c[i]))) for i in range(len(basis))]


def nearest_float(fr):
    f = struct.unpack("f", struct.pack("f", float(fr)))[0]
    bits = struct.unpack("I", struct.pack("f", f))[0]
    cands = [struct.unpack("f", struct.pack("I", b))[0] for b in (bits - 1, bits, bits + 1)]
    return min(cands, key=lambda c: abs(Fr(c) - fr))


def literal(fr):
    f = nearest_float(fr)
    s = "%.9g" % f
    if "e" not in s and "." not in s:
        s += ".0"
    return s + "f"


def main():
    sides = {q: project(q, [d for d in range(2, q) if d % 2 == q % 2], dd) for q in range(2, 10)}
    bubbles = {}
    for q in range(2, 10):
        pairs = [(q, j) for j in range(2, q)] + [(k, q) for k in range(2, q + 1)]
        res = []
        for (k, j) in pairs:
            own = [(kk, jj) for jj in range(2, q) for kk in range(2, q) if kk % 2 == k % 2 and jj % 2 == j % 2]
            terms = project((k, j), own, lambda a, b: form(a[0], a[1], b[0], b[1]))
            res.append(((k, j), [(kj[0], kj[1], c) for (kj, c) in terms]))
        bubbles[q] = res

    out = [
        "// The constants of the enriched functions: the combinations that turn the plain products",
        "// w_d of the old-style family into the side functions E_q and the new bubbles B(k, j), each",
        "// constant the single-precision value nearest to the exact fraction of the projection.",
        "#pragma once",
        "",
        "namespace bostra {",
        "",
        "// One further term c w_k(xi) w_j(eta) of a combination (for a side function, k alone).",
        "struct ShapebTerm {",
        "    int k;",
        "    int j;",
        "    float c;",
        "};",
        "",
        "// E_q = w_q + the terms, q = 2 .. 9.",
        "struct ShapebSide {",
        "    int nterm;",
        "    ShapebTerm term[3];",
        "};",
        "inline constexpr ShapebSide kShapebSides[8] = {",
    ]
    for q in range(2, 10):
        terms = ", ".join("{%d, 0, %s}" % (k, literal(c)) for (k, c) in sides[q])
        out.append("    {%d, {%s}},  // q = %d" % (len(sides[q]), terms, q))
    out += [
        "};",
        "",
        "// B(k, j) = w_k(xi) w_j(eta) + the terms, for the raised middle order q, in the order of the",
        "// enriched functions: B(q, 2) .. B(q, q - 1), then B(2, q) .. B(q, q).",
        "struct ShapebBubble {",
        "    int k;",
        "    int j;",
        "    int nterm;",
        "    ShapebTerm term[12];",
        "};",
        "// The first bubble of each q = 2 .. 9 in kShapebBubbles (q - 2 squared).",
        "inline constexpr int kShapebFirstBubble[8] = {0, 1, 4, 9, 16, 25, 36, 49};",
        "inline constexpr ShapebBubble kShapebBubbles[64] = {",
    ]
    for q in range(2, 10):
        out.append("    // q = %d" % q)
        for (kj, terms) in bubbles[q]:
            tl = ["{%d, %d, %s}" % (a, b, literal(c)) for (a, b, c) in terms]
            line = "    {%d, %d, %d, {%s}}," % (kj[0], kj[1], len(tl), ", ".join(tl))
            if len(line) <= 118:
                out.append(line)
                continue
            out.append("    {%d, %d, %d," % (kj[0], kj[1], len(tl)))
            rows = [tl[i:i + 4] for i in range(0, len(tl), 4)]
            for i, r in enumerate(rows):
                out.append(("     {" if i == 0 else "      ") + ", ".join(r) + ("}}," if i == len(rows) - 1 else ","))
    out += ["};", "", "}  // namespace bostra"]
    print("\n".join(out))


if __name__ == "__main__":
    main()
