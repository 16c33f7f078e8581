#!/usr/bin/env python3
"""The largest growth per step of a linear model of bostra's Taylor-Galerkin step.

The model: u_t + a u_x = 0 on a uniform mesh of linear elements, with the step's weak form
    (M + ALPHA (a DT)^2 / 2 K) u_new = M u_old + a DT C u_old,
M the consistent mass matrix, K the stiffness matrix (u' v'), C the convection term (u v').
A Fourier mode exp(i j theta) is amplified by
    G = ((2 + cos theta)/3 - i c sin theta) / ((2 + cos theta)/3 + ALPHA c^2 (1 - cos theta))
at Courant number c = a DT / h. This prints max |G| over theta for a few ALPHA and c.
    python3 scripts/taylor_galerkin_growth.py [ALPHA ...]
"""
import math
import sys


def growth(alpha, c, samples=20000):
    best = 0.0
    for k in range(1, samples + 1):
        t = math.pi * k / samples
        m = (2 + math.cos(t)) / 3
        g = math.hypot(m, c * math.sin(t)) / (m + alpha * c * c * (1 - math.cos(t)))
        best = max(best, g)
    return best


def main():
    alphas = [float(a) for a in sys.argv[1:]] or [0.5, 1.0]
    courants = [0.25, 0.5, 1.0, 2.0]
    print("ALPHA  " + "  ".join(f"c={c:<5}" for c in courants))
    for alpha in alphas:
        print(f"{alpha:<5}  " + "  ".join(f"{growth(alpha, c):.4f} " for c in courants))


if __name__ == "__main__":
    main()
