2 2             NDIM MANDIM
0               NRSURF
4               NRPOINT
1               point 1: label
3               curves at the point
1 4 5
0.0 0.0         coordinates
1               point 2
2
1 2
1.0 0.0
1               point 3
3
2 3 5
1.0 1.0
1               point 4
2
3 4
0.0 1.0
5               NRCURVE
1               curve 1: label (segment)
1 2             endpoints
1               figures along the curve
11              nicknames: triangle 1
1               curve 2
2 3
1
11
1               curve 3
3 4
1
21
1               curve 4
4 1
1
21
1               curve 5: the diagonal
1 3
2
-11 21
2               NRTRIAN
1               triangle 1: label
1 2 -5          edges
1               triangle 2
5 3 4
0               NRRECTA
