// readtr, readre, readbt, readbr: the readers of the figures of the geometry section, one
// record layout table and one skeleton (label, sides, adjacent prisms) for all four.
#include <algorithm>
#include <string>
#include <string_view>

#include "narvel/geometry/geometry.hpp"
#include "narvel/geometry/geomio.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace narvel {

namespace {

// The record layout of one kind of figure.
struct FigureRecord {
    std::string_view routine;       // names the reader in "ERROR IN <routine> ! LABEL = "
    std::string_view label_echo;    // echo of the label
    int nsides;                     // side curves (triangle, rectangle) or side figures (prism)
    std::string_view sides_item;    // what a failed read of the sides names
    std::string_view sides_echo;    // echo of the sides
    std::string_view maxig;         // message when IGEOM is full
    std::string_view prisms_echo;   // echo of the adjacent prisms in a three-dimensional
                                    // manifold; empty: the kind has no such record
    std::string_view prisms_maxig;  // message when IGEOM is full while storing them
    int nsurfaces;                  // surface numbers of the labels 0 and 50
    std::string_view surfaces_item;
};

constexpr std::string_view kFigureReadersMaxig = "TOO SMALL MAXIG !!";

constexpr FigureRecord kTriangle{"READTR", "TRIANGLE LABEL = ", 3, "the triangle edges", "TRIANGLE EDGES = ",
                                 "READTR: TOO SMALL MAXIG !!", "ADJACENT PRISMS NUMBERS = ", kFigureReadersMaxig, 4,
                                 "the four surface numbers"};
constexpr FigureRecord kRectangle{"READRE", "RECTANGLE LABEL = ", 4, "the rectangle edges", "RECTANGLE EDGES = ",
                                  "READRE: TOO SMALL MAXIG !!", "ADJACENT PRISMS NICKNAMES = ",
                                  "READRE: TOO SMALL MAXIG !!", 5, "the five surface numbers"};
constexpr FigureRecord kTriangularPrism{"READBT", "TRIANGULAR PRISM LABEL = ", 5, "the prism sides", "PRISM SIDES = ",
                                        kFigureReadersMaxig, "", kFigureReadersMaxig, 0, ""};
constexpr FigureRecord kRectangularPrism{"READBR", "RECTANGULAR PRISM LABEL = ", 6, "the prism sides",
                                         "PRISM SIDES = ", kFigureReadersMaxig, "", kFigureReadersMaxig, 0, ""};

// Stores, reads and echoes what every figure record starts with: the label, the sides and,
// for a triangle or rectangle in a three-dimensional manifold, the two adjacent prisms.
void read_figure(const FigureRecord& f, int label, int& ig) {
    geomio::store_int(label, ig, f.maxig);
    geomio::echo(geomio::line(f.label_echo, &label, 1));
    int sides[6] = {};
    geomio::read_ints(sides, f.nsides, f.sides_item);
    geomio::echo(geomio::line(f.sides_echo, sides, f.nsides));
    for (int k = 0; k < f.nsides; ++k) geomio::store_int(sides[k], ig, f.maxig);
    if (!f.prisms_echo.empty() && cgeom.MANDIM == 3) {
        int prisms[2] = {};
        geomio::read_ints(prisms, 2, "the adjacent prisms");
        geomio::echo(geomio::line(f.prisms_echo, prisms, 2));
        for (int p : prisms) geomio::store_int(p, ig, f.prisms_maxig);
    }
}

// The surface numbers of a figure given by the surfaces it lies on (labels 0 and 50).
void read_surfaces(const FigureRecord& f, int& ig) {
    int ns[5] = {};
    geomio::read_ints(ns, f.nsurfaces, f.surfaces_item);
    geomio::echo(geomio::line("SURFACES = ", ns, f.nsurfaces));
    for (int k = 0; k < f.nsurfaces; ++k) geomio::store_int(ns[k], ig, f.maxig);
}

[[noreturn]] void bad_label(const FigureRecord& f, int label) {
    const std::string_view allowed = f.routine == "READTR"   ? "1, 2, 0, -1 TO -4 AND 50"
                                     : f.routine == "READRE" ? "1, 2, 3, 0, -1 AND 50"
                                                             : "1 OR LESS";
    geomio::bad_label(f.routine, label, allowed);
}

// A prism: the common part; labels from 2 on are refused.
void read_prism(const FigureRecord& f, int label, int& ig) {
    read_figure(f, label, ig);
    if (label >= 2) bad_label(f, label);
}

}  // namespace

void readtr(int label, int& ig, int& rg) {
    read_figure(kTriangle, label, ig);
    switch (label) {
        case 1:
        case 2:
        case -1:
        case -3:
        case -4:
            return;
        case -2: {
            // The reals of the label: NDIM of them (at most 3).
            const int n = std::min(cgeom.NDIM, 3);
            double v[3] = {};
            geomio::read_reals(v, n, "the reals of the label");
            for (int k = 0; k < n; ++k) geomio::store_real(v[k], rg);
            return;
        }
        case 50:
        case 0:
            read_surfaces(kTriangle, ig);
            return;
        default:
            bad_label(kTriangle, label);
    }
}

void readre(int label, int& ig, int& /*rg*/) {
    read_figure(kRectangle, label, ig);
    switch (label) {
        case 1:
        case 2:
        case 3:
            return;
        case -1:
            if (cgeom.NDIM != 3) geomio::term(rt::fmt::free("ERROR IN READRE !!!! label,NDIM = ", label, cgeom.NDIM));
            return;
        case 50:
        case 0:
            read_surfaces(kRectangle, ig);
            return;
        default:
            bad_label(kRectangle, label);
    }
}

void readbt(int label, int& ig, int& /*rg*/) { read_prism(kTriangularPrism, label, ig); }

void readbr(int label, int& ig, int& /*rg*/) { read_prism(kRectangularPrism, label, ig); }

}  // namespace narvel
