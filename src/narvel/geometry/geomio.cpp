// The helpers of the geometry readers: records, echo lines, storing into IGEOM and RGEOM.
#include "narvel/geometry/geomio.hpp"

#include <cmath>
#include <string>

#include "narvel/blocks/blocks.hpp"
#include "narvel/geometry/geometry.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel::geomio {

namespace {

// Builds the wording for a failed read: "the label" while SURFACE 3 is being read becomes "the
// label of SURFACE 3". With no entity set, as when read_kind reads a count, the item stands alone.
std::string what(std::string_view item) {
    std::string w(item);
    if (!geomread.entity.empty()) w += " of " + geomread.entity;
    return w;
}

}  // namespace

void set_entity(std::string_view kind, int number) {
    geomread.entity = std::string(kind) + " " + std::to_string(number);
}

void clear_entity() { geomread.entity.clear(); }

int read_int(std::string_view item) {
    int v = 0;
    read_ints(&v, 1, item);
    return v;
}

void read_ints(int* v, int n, std::string_view item) {
    const int unit = cinout.NIN;
    // An empty record still takes up a line, so one line is read and dropped; otherwise the next
    // read would start on it. v is not touched here, which lets read_reals pass a null pointer.
    if (n <= 0) {
        std::string skipped;
        rt::IoStat st = rt::units().read_line(unit, skipped);
        if (st != rt::IoStat::ok)
            rt::fail_read(unit, what(item),
                          rt::ReadResult{st, st == rt::IoStat::eof       ? "end of file"
                                             : st == rt::IoStat::refused ? rt::units().refusal(unit)
                                                                         : "the input could not be read"});
        return;
    }
    rt::ListIn in(unit);
    for (int k = 0; k < n; ++k) {
        rt::ReadResult r = in.get(v[k]);
        if (!r) rt::fail_read(unit, what(item), r);
    }
}

void read_reals(double* v, int n, std::string_view item, bool xyz) {
    const int unit = cinout.NIN;
    if (n <= 0) {
        read_ints(nullptr, 0, item);
        return;
    }
    rt::ListIn in(unit);
    for (int k = 0; k < n; ++k) {
        rt::ReadResult r = in.get(v[k]);
        if (!r) rt::fail_read(unit, what(item), r);
    }
    // Every real of the model is a coordinate or a length in the coordinates' unit; one beyond
    // the bound is refused before any test of the geometry computes with it.
    for (int k = 0; k < n; ++k) {
        // The test is for the accepted range because a NaN fails every comparison: it falls
        // through to the refusal, as an infinity does.
        if (std::fabs(v[k]) <= kMaxGeometryValue) continue;
        const std::string name = xyz && k < 3 ? std::string(1, "XYZ"[k]) : "VALUE " + std::to_string(k + 1);
        refuse(item, name + " = " + rt::fmt::real(v[k]) + " IS BEYOND +-" +
                         rt::fmt::real(kMaxGeometryValue) + ", THE LARGEST COORDINATE THE GEOMETRY TAKES");
    }
}

// Relies on read_kind having filled geomread before it calls the entity reader.
void bad_label(std::string_view routine, int label, std::string_view allowed) {
    const auto& g = geomread;
    term(rt::fmt::free("ERROR IN " + std::string(routine) + " ! LABEL = ", label));
    std::string line = "*** " + (g.entity.empty() ? std::string("AN ENTITY") : g.entity);
    if (g.label_line > 0) line += ", LINE " + std::to_string(g.label_line) + " OF files/input";
    line += ": LABEL " + std::to_string(label) + " IS NOT TAKEN; THE LABELS ARE " + std::string(allowed);
    // Without a count name and an entity number no corrected count can be suggested, so the run
    // ends on this line alone.
    if (g.member.empty() || g.number < 1) rt::fail_run(line);
    term(line);
    // A label refused at entity 4 of 6 suggests a count of 3, the entities read before it.
    rt::fail_run("*** IF THE " + g.kind + "S END BEFORE THIS LINE, SET " + g.member + " = " + std::to_string(g.number - 1) +
                 " IN files/input (NOW " + std::to_string(g.count) + "); ELSE MEND THE LABEL");
}

void refuse(std::string_view item, std::string_view problem) { refuse_input(cinout.NIN, what(item), problem); }

void check_count(std::string_view item, std::string_view name, int value, int lo, int hi) {
    if (value < lo || value > hi)
        refuse(item, std::string(name) + " = " + std::to_string(value) + ", MUST BE " + std::to_string(lo) + " TO " +
                         std::to_string(hi));
}

void echo(const std::string& line) { rt::units().write_line(cinout.NOUT, line); }

void term(const std::string& line) { rt::term_write(line); }

// ig is the last entry used, so the value goes to ig + 1, and the limit is tested before the
// write. read_kind records ig + 1 as the entity's pointer, so the reader's first stored integer
// lands exactly there.
void store_int(int v, int& ig, std::string_view overflow) {
    if (ig + 1 > MAXIG) rt::fail_run(rt::fmt::free(overflow));
    cgeom.IGEOM(ig + 1) = v;
    ++ig;
}

void store_real(double v, int& rg) {
    if (rg + 1 > MAXRG) rt::fail_run(rt::fmt::free("TOO SMALL MAXRG !!"));
    cgeomr.RGEOM(rg + 1) = v;
    ++rg;
}

// Each line is held back until the next one arrives, since the final one must go to fail_run. For
// {A, B} the heading and A go to the terminal and B ends the run; an empty list ends it with the
// heading.
void inconsistent(std::initializer_list<std::string> lines) {
    std::string last = rt::fmt::free("INCONSISTENCY IN GEOMETRY DATA !");
    for (const std::string& l : lines) {
        term(last);
        last = l;
    }
    rt::fail_run(last);
}

// A side of -7 runs against curve 7, so its corner is that curve's second endpoint, IGEOM(j + 2).
// The curve numbers must be nonzero and in range, as they index CURVEPTR unchecked.
void figure_corners(int iptr, int nsides, V3* XV) {
    for (int k = 1; k <= nsides; ++k) {
        const int nc = cgeom.IGEOM(iptr + k);
        const int j = cgeom.CURVEPTR(1, nc > 0 ? nc : -nc);
        const int np = nc > 0 ? cgeom.IGEOM(j + 1) : cgeom.IGEOM(j + 2);
        // pointr may write only the first NDIM coordinates, so the third must be zeroed
        // beforehand.
        XV[k - 1] = {0.0, 0.0, 0.0};
        pointr(np, XV[k - 1].data());
    }
}

void side_point(int NC, double s, V3& XC, V3& T) {
    XC = {0.0, 0.0, 0.0};
    V3 d{0.0, 0.0, 0.0};
    if (NC > 0) {
        curve(NC, s, XC.data(), d.data());
        T = d;
    } else {
        // Against the curve, s = 0.25 is the curve parameter 0.75; the derivative of 1 - s is -1,
        // hence the tangent's change of sign.
        curve(-NC, 1.0 - s, XC.data(), d.data());
        T = -1.0 * d;
    }
}

// Reads from the start of the curve's real data, so the centre must be the first thing stored
// there.
V3 curve_centre(int c) {
    V3 C{0.0, 0.0, 0.0};
    const int p = cgeom.CURVEPTR(2, c);
    for (int i = 0; i < cgeom.NDIM && i < 3; ++i) C[static_cast<std::size_t>(i)] = cgeomr.RGEOM(p + i);
    return C;
}

}  // namespace narvel::geomio
