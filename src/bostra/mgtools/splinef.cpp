// splinef: the points of a spline read from a file of the data folder.
#include <cmath>
#include <filesystem>
#include <string>

#include "bostra/mgtools/mgtools.hpp"
#include "ffld/card.hpp"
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

void splinef(int IFIELD, int& N, rt::fmat<double> XY, const std::array<double, 2>& ORIGIN, double ANGLE, int& IOK) {
    std::string name(ffld::iodatc.WORD(IFIELD).trimmed());
    ffld::lower(name);
    rt::OpenSpec spec;
    spec.path = "data/" + name;
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    const int unit = rt::units().is_open(ffld::cinout.IINC) ? kSplineFileSpareUnit : ffld::cinout.IINC;
    std::error_code ec;
    if (std::filesystem::is_directory(spec.path, ec) || !rt::units().open(unit, spec)) {
        ffld::file_failed(0, " ERROR READING FILE");
        return;
    }
    rt::ListIn in(unit);
    int count = 0;
    bool ok = static_cast<bool>(in.get(count)) && count >= 0;
    if (ok && count > kMaxSplinePoints) {
        rt::units().close(unit);
        ffld::file_failed(0, "** THE FILE HOLDS " + std::to_string(count) + " POINTS, AT MOST" +
                               rt::fmt::I(kMaxSplinePoints, 4) + " **");
        return;
    }
    const double c = std::cos(ANGLE), s = std::sin(ANGLE);
    for (int i = 1; ok && i <= count; ++i) {
        double u = 0.0, v = 0.0;
        ok = in.get(u) && in.get(v);
        if (!ok) break;
        XY(i, 1) = ORIGIN[0] + u * c - v * s;
        XY(i, 2) = ORIGIN[1] + u * s + v * c;
    }
    rt::units().close(unit);
    if (!ok) {
        ffld::file_failed(0, " ERROR READING FILE");
        return;
    }
    N = count;
    IOK = 1;
}

}  // namespace bostra
