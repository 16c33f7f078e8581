// narvel's hp mesh: the element table ELEMS, the node table NODES and their counters.
//
// Elements form a refinement forest: the initial elements occupy slots 1..NRELIS and are the
// roots, a refined element keeps its record and points to its sons, the active elements are
// the leaves. Free element slots are chained through nfather, free node slots through order;
// each chain ends in 0 and starts at NPELES / NPNODS.
#pragma once

#include <complex>
#include <string_view>
#include <vector>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace narvel {

// A 2-D array owned by a node record, allocated to its size when the node is created or its
// order changes (1-based, column-major).
template <class T>
class Owned2 {
public:
    // ROWS x COLS entries, all zero; a negative count counts as 0.
    void allocate(int rows, int cols) {
        rows_ = rows > 0 ? rows : 0;
        cols_ = cols > 0 ? cols : 0;
        v_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), T{});
        allocated_ = true;
    }
    void release() {
        v_.clear();
        v_.shrink_to_fit();
        rows_ = cols_ = 0;
        allocated_ = false;
    }
    bool allocated() const { return allocated_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    T& operator()(long i, long j) {
        FE2D_CHECK_INDEX("Owned2 row", i, 1L, static_cast<long>(rows_));
        FE2D_CHECK_INDEX("Owned2 column", j, 1L, static_cast<long>(cols_));
        return v_[static_cast<std::size_t>((i - 1) + (j - 1) * rows_)];
    }
    const T& operator()(long i, long j) const {
        FE2D_CHECK_INDEX("Owned2 row", i, 1L, static_cast<long>(rows_));
        FE2D_CHECK_INDEX("Owned2 column", j, 1L, static_cast<long>(cols_));
        return v_[static_cast<std::size_t>((i - 1) + (j - 1) * rows_)];
    }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    rt::fmat<T> view() { return rt::fmat<T>(v_.data(), rows_ > 0 ? rows_ : 1, cols_); }

private:
    std::vector<T> v_;
    int rows_ = 0, cols_ = 0;
    bool allocated_ = false;
};

// One element record.
struct Element {
    rt::FText<5> type;  // "trian" or "quadr"; anything else marks a free slot
    // Node numbers. Triangle: 1-3 vertices, 4-6 mid-side nodes of sides 1-3, 7 middle node.
    // Quadrilateral: 1-4 vertices, 5-8 mid-side nodes, 9 middle node. An entry below 1 means
    // no node record; for mid-side and middle entries its absolute value is the order there.
    rt::Arr1<int, 9> nodes;
    // Neighbour across each side: 0 boundary, > 0 a neighbour of the same size (or its sons
    // when it has been refined since), < 0 minus a bigger neighbour.
    rt::Arr1<int, 4> neig;
    int bcond = 0;    // boundary flags, one decimal digit per side (side 1 in the units)
    int nfather = 0;  // father; -(figure * 10000 + k) for an initial element; next free slot
    rt::Arr1<int, 4> sons;
    int kindrf = 0;   // 0 active; triangle 1-3 bisected across side 1-3, 4 broken into four;
                      // quadrilateral 1 cut horizontally, 2 cut vertically
};

// One node record.
struct Node {
    rt::FText<4> type;  // "vert", "msid", "mdlt", "mdlq"; blanks for a free slot
    int order = 0;      // p ("mdlq": ph * 10 + pv); next free slot for a free slot
    int bcond = 0;
    Owned2<double> coord;                // NDIMEN x NDOFG geometry coefficients
    Owned2<std::complex<double>> zdofs;  // MAXEQNS x NDOF solution coefficients
};

// Whether the nodes hold a solution of the problem: set by SOLVE when its solution is finite,
// kept by refinements (they carry the solution over), cleared when none is held.
struct Csolution {
    int SOLVED = 0;
};
inline Csolution csolution;

struct DataStructure2D {
    rt::Vec1<Element> ELEMS;
    rt::Vec1<Node> NODES;
    int NDIMEN = 0;   // dimension of the geometry space, rows of coord
    int NRELIS = 0;   // initial elements, in slots 1..NRELIS
    int NRELES = 0;   // active elements
    int NRNODS = 0;   // nodes in use
    int NRFMT4S = 0;  // triangle families broken into four
    int NREQNS = 0;   // number of equations (1)
    int MAXNODS = 0;  // slots of NODES
    int MAXELES = 0;  // slots of ELEMS
    int MAXEQNS = 0;  // rows of zdofs (1)
    int NPNODS = 0;   // head of the free node chain, 0 when none is free
    int NPELES = 0;   // head of the free element chain, 0 when none is free
};
inline DataStructure2D data_structure2D;

// Allocates NODES with MAXNODS slots and ELEMS with MAXELES slots; the caller fills them and
// builds the free chains. Stops the run when a table cannot be allocated.
void allocds();

// Geometry degrees of freedom of an element of TYPE ("trian" or "quadr") with the orders
// NORDER (sides, then the middle order; for a quadrilateral the code ph * 10 + pv).
void celndof(std::string_view TYPE, rt::fvec<const int> NORDER, int& NRDOF);

// First positions of the solution degrees of freedom of mid-side nodes 1-3 and the middle
// node of a triangle (NFIRST, 4 entries), from its side orders NORDER(1..3).
void fdoflt(rt::fvec<const int> NORDER, rt::fvec<int> NFIRST);
// The same for a quadrilateral: five entries from the side orders NORDER(1..4).
void fdoflq(rt::fvec<const int> NORDER, rt::fvec<int> NFIRST);

// Columns of zdofs (NDOF) and of coord (NDOFG) of a node of TYPE and order code NORDER.
// Returns false (counts 0) for a type other than "vert", "msid", "mdlt", "mdlq".
bool node_ndof(std::string_view TYPE, int NORDER, int& NDOF, int& NDOFG);

}  // namespace narvel
