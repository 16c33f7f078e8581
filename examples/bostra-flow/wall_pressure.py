#!/usr/bin/env python3
"""Prints the pressure along the floor of the ramp from a text flow dump (IUNFOR=1).

    python3 wall_pressure.py [TAPE1]

The dump is a list of numbers in a fixed order: four counts, TIME and DT, the coupling
array, the symmetry flag, five counts of the mesh data base (elements, initial elements,
nodes, degrees of freedom, families), the sons of the initial elements, the 7750 families
(5 numbers each), the neighbours of the initial elements (4 each), the three heads of the free
lists, the first location of each of the 8000 nodes, and then one block per element: its nine
nicknames (100 x node + order), one spare number, and for each node not written before its x
and y and, location by location, the pairs (old, new) of the four components followed by the
next location (0 ends the node). The new state of a node's first location is its value.
"""
import math
import sys

GAMMA = 1.399999976158142  # 1.4 as the program holds it
MACH = 2.0
RAMP = math.radians(10.0)   # the floor rises by 0.35265396 over 2 from x = 1


def nodes_of(path):
    items = [float(x) for x in open(path).read().split()]
    pos = 0

    def take(n):
        nonlocal pos
        pos += n
        return items[pos - n:pos]

    maxtre, maxnod = (int(v) for v in take(2))
    take(2)
    time, dt = take(2)
    take(17)
    nrelem, nrelin = (int(round(v)) for v in take(5)[:2])
    take(nrelin + 5 * maxtre + 4 * nrelin + 3)
    nadres = [int(round(v)) for v in take(maxnod)]
    nodes = {}
    for _ in range(nrelem):
        nicks = [int(round(v)) for v in take(9)]
        take(1)
        for nick in nicks:
            node = int(nick / 100)
            if node <= 0 or node in nodes:
                continue
            x, y = take(2)
            if nadres[node - 1] == 0:
                continue
            first = None
            while True:
                pairs = take(8)
                first = first or pairs[1::2]
                if int(round(take(1)[0])) == 0:
                    break
            nodes[node] = (x, y, first)
    return time, nodes


def pressure(state):
    rho, m, n, e = state
    return (GAMMA - 1) * (e - (m * m + n * n) / (2 * rho))


def exact_ratio():
    """p2/p1 behind the oblique shock that turns a Mach 2 stream by the ramp's angle."""
    def turn(beta):  # flow deflection of a shock at angle beta
        s = (MACH * math.sin(beta)) ** 2
        return math.atan(2 / math.tan(beta) * (s - 1) / (MACH * MACH * (GAMMA + math.cos(2 * beta)) + 2))
    lo, hi = math.asin(1 / MACH), math.radians(60)  # the weak shock lies below 60 degrees here
    for _ in range(100):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if turn(mid) < RAMP else (lo, mid)
    s = (MACH * math.sin(lo)) ** 2
    return 1 + 2 * GAMMA / (GAMMA + 1) * (s - 1)


def main():
    time, nodes = nodes_of(sys.argv[1] if len(sys.argv) > 1 else "TAPE1")
    p_inf = 1 / (GAMMA * MACH * MACH)
    print("TIME = %.4f" % time)
    print("     x       y    p/p_inf")
    for x, y, state in sorted(nodes.values()):
        floor = 0.0 if x <= 1 else (x - 1) * math.tan(RAMP)
        if abs(y - floor) < 1e-6:
            print("%6.3f  %6.3f  %8.4f" % (x, y, pressure(state) / p_inf))
    print("oblique shock relation: p2/p1 = %.4f" % exact_ratio())


if __name__ == "__main__":
    main()
