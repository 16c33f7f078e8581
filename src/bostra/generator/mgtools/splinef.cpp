// splinef: the points of a spline read from a file of the data folder.
#include <cmath>
#include <string>

#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The unit of the point file: the one of data files, unless an include or EVAL file is being
// read on it.
constexpr int kSplineFileSpareUnit = 71;

}  // namespace

void splinef(const ffld::Value& NAME, int& N, rt::fmat<double> XY, const std::array<double, 2>& ORIGIN, double ANGLE,
             int& IOK) {
    std::string name(NAME.word.trimmed());
    ffld::lower(name);
    rt::OpenSpec spec;
    spec.path = "data/" + name;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    // The file is named, with what is wrong with it; the session goes on without it.
    const auto refuse = [&spec](const std::string& why) { ffld::file_failed(0, " ERROR READING FILE " + spec.path + ": " + why); };
    const int unit = rt::units().is_open(ffld::cinout.IINC) ? kSplineFileSpareUnit : ffld::cinout.IINC;
    std::string err;
    if (!rt::units().open(unit, spec, &err)) {
        // The reason after the path the message names already.
        const std::size_t at = err.find(spec.path + ": ");
        refuse(at == 0 ? err.substr(spec.path.size() + 2) : err);
        return;
    }
    rt::ListIn in(unit);
    int count = 0;
    std::string why;
    if (const rt::ReadResult r = in.get(count); !r)
        why = "THE NUMBER OF POINTS: " + (r.stat == rt::IoStat::eof ? std::string("THE FILE ENDS") : r.detail);
    else if (count < 0 || count > kMaxSplinePoints)
        why = "THE FILE HOLDS " + std::to_string(count) + " POINTS, NOT 0 TO" + rt::fmt::I(kMaxSplinePoints, 4);
    const double c = std::cos(ANGLE), s = std::sin(ANGLE);
    for (int i = 1; why.empty() && i <= count; ++i) {
        double u = 0.0, v = 0.0;
        rt::ReadResult r = in.get(u);
        if (r) r = in.get(v);
        if (!r) {
            why = "POINT " + std::to_string(i) + ": " + (r.stat == rt::IoStat::eof ? std::string("THE FILE ENDS") : r.detail);
            // A value that is no number (a word, a numeral beyond the largest number): its line.
            if (r.stat == rt::IoStat::error) why += " (LINE " + std::to_string(rt::units().lines_read(unit)) + ")";
        }
        else if (!std::isfinite(u) || !std::isfinite(v))
            why = "POINT " + std::to_string(i) + " IS NOT FINITE";
        else {
            XY(i, 1) = ORIGIN[0] + u * c - v * s;
            XY(i, 2) = ORIGIN[1] + u * s + v * c;
        }
    }
    rt::units().close(unit);
    if (!why.empty()) {
        refuse(why);
        return;
    }
    N = count;
    IOK = 1;
}

}  // namespace bostra
