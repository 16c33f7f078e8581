2 2             NDIM MANDIM
0               NRSURF
4               NRPOINT
1               point 1: label
2               curves at the point
1 4
1.0 0.0         coordinates
1               point 2
2
1 2
2.0 0.0
1               point 3
2
2 3
0.0 2.0
1               point 4
2
3 4
0.0 1.0
4               NRCURVE
1               curve 1: label (segment)
1 2             endpoints
1               figures along the curve
12              nicknames: rectangle 1
-1              curve 2: quarter circle r = 2
2 3
1
12
0.0 0.0         centre
1               curve 3: segment
3 4
1
12
-1              curve 4: quarter circle r = 1 (runs against the rectangle)
1 4
1
-12
0.0 0.0         centre
0               NRTRIAN
1               NRRECTA
2               rectangle 1: label (curved sides)
1 2 3 -4        edges
