// narvel's geometry model: surfaces, points, curves, triangles, rectangles and the two kinds
// of prisms, read once from the geometry section of "files/input" and only read afterwards.
//
// cgeom holds the counts, one pointer pair per entity and all integer data; cgeomr all real
// data. Entity i of a kind owns one run of IGEOM starting at PTR(1, i) and one run of RGEOM
// starting at PTR(2, i); the first integer of the run is the entity's label.
#pragma once

#include <string>

#include "runtime/farray.hpp"

namespace narvel {

inline constexpr int MAXNS = 100;    // surfaces
inline constexpr int MAXNP = 200;    // points
inline constexpr int MAXNC = 300;    // curves
inline constexpr int MAXTR = 100;    // triangles
inline constexpr int MAXRE = 300;    // rectangles
inline constexpr int MAXBT = 100;    // triangular prisms
inline constexpr int MAXBR = 100;    // rectangular prisms
inline constexpr int MAXIG = 5000;   // entries of IGEOM
inline constexpr int MAXRG = 15000;  // entries of RGEOM

struct Cgeom {
    int NDIM = 0;     // coordinates of a point, 2 or 3
    int MANDIM = 0;   // dimension of the domain, 2 or 3 (3 adds the prisms)
    int NRPOINT = 0;
    int NRCURVE = 0;
    int NRTRIAN = 0;
    int NRRECTA = 0;
    int NRBTRIA = 0;
    int NRBRECT = 0;
    int NRSURF = 0;
    rt::Arr2<int, 2, MAXNP> POINTPTR;
    rt::Arr2<int, 2, MAXNC> CURVEPTR;
    rt::Arr2<int, 2, MAXTR> TRIANPTR;
    rt::Arr2<int, 2, MAXRE> RECTAPTR;
    rt::Arr2<int, 2, MAXBT> BTRIAPTR;
    rt::Arr2<int, 2, MAXBR> BRECTPTR;
    rt::Arr2<int, 2, MAXNS> SURFPTR;
    rt::Arr1<int, MAXIG> IGEOM;
};
inline Cgeom cgeom;

struct Cgeomr {
    rt::Arr1<double, MAXRG> RGEOM;
};
inline Cgeomr cgeomr;

// The centre of the point sphere of radius 0 used by the equation set of a triangle lying on
// a surface: the first corner of the triangle being mapped.
struct Sphepoint {
    rt::Arr1<double, 3> X;
};
inline Sphepoint sphepoint;

// The entity the geometry reader is reading ("SURFACE 3"; empty between entities), named in
// the message of a failed read; for a label that its reader refuses, the count of its kind
// ("NRPOINT", 8), its number and the line of "files/input" that holds its label.
struct Geomread {
    std::string entity;
    std::string kind;  // "POINT"
    std::string member;
    int count = 0;
    int number = 0;
    long label_line = 0;
};
inline Geomread geomread;

}  // namespace narvel
