// The profiles along element chains: the plot of one solution (drprof) or of two (drprof2)
// against the arc length along the current profile of cprofi, the smoothing of a profile's
// values (average with the kernel smooth), and the x-y curves of the file data/xyplot
// (drplot). The profile walk and the option reading are shared with the profile dump.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "bostra/plots/pltmap/drprof_blocks.hpp"
#include "runtime/farray.hpp"

namespace bostra {

// The profile plot of component code ICOMP (as usfnxy takes it) of the solution U(LDU, *).
// Options: FLIP-XY, NO-RESET, LEVELX n, LEVELY n, POINT p, PROFILE name|number, MIN v, MAX v,
// ZOO z1,z2, SMOOTH f, NOSCALE (and LASER= of the plot frame).
void drprof(rt::fmat<const double> U, int LDU, int ICOMP);
// The same plot of U1 with the companion curve of U2 (never smoothed, never windowed).
void drprof2(rt::fmat<const double> U1, rt::fmat<const double> U2, int LDU, int ICOMP);
// The value of X(2, KPC) smoothed with the scale H over the points X(1..2, 1..NPOINT) (X(1, .)
// the non-decreasing abscissae from 0); points within 2 H of either end keep their value.
void average(double H, int KPC, int NPOINT, rt::fmat<const double> X, double& YAVE);
// The smoothing kernel: piecewise linear on [-2, 2], integral 1.
double smooth(double XI);
// The x-y curves of data/xyplot. Options: LEVELX n, LEVELY n, BSPLINE, FACTOR m, NOSCALE; the
// preset mode of cxyploti replaces the divisions and the spline settings.
void drplot();

// Installs drprof, drprof2 and drplot in the flow run's services.
void install_profile_flow_services();

// ---- Shared with the profile dump ----

inline constexpr int kMaxProfilePoints = 1000;   // points of one profile
inline constexpr int kMaxProfileElements = 300;  // elements of one profile

// LEVELX n or LEVELY n (KEY) of the current card: N := n; a count outside 1..49 is refused
// with a message and N kept.
void profile_levels(std::string_view KEY, int& N);

// The options of a profile card beyond the kept settings.
struct ProfileOptions {
    bool flip = false, noreset = false, noscale = false;
    bool hasmin = false, hasmax = false;
    double vmin = 0, vmax = 0;
    bool zoo = false;
    double z1 = 0, z2 = 0;
    bool smooth = false;
    double f = 0;
};
// Reads the options of the current card into O and the kept settings S (first set to their
// reset values when the card holds no NO-RESET or on the first profile of the run) and makes
// the profile of PROFILE= current. Returns the current profile, or 0 after
// "** NO CURRENT PROFILE **" when there is none or its chain holds no side.
int profile_options(ProfileSettings& S, ProfileOptions& O);

// The points of one active element along the side of a profile entry, in the order of
// increasing master coordinate: coordinates X, Y and the values V (and W of the second
// solution), N of them.
struct ProfileSide {
    int NEL = 0;
    int ENTRY = 0;  // the position of the entry in the chain, from 1
    int N = 0;
    std::array<double, 33> X{}, Y{}, V{}, W{};
};
enum class WalkEnd { done, failed, stopped };
// Walks the chain of profile IPROF: for each entry the active elements along its side
// (search1 with NUMPNT points per unrefined side), each handed to VISIT with its points; U2,
// when given, fills W. Ends early with failed after a failure of search1 (reported there),
// with stopped when VISIT returns false.
WalkEnd profile_walk(int IPROF, int NUMPNT, rt::fmat<const double> U, std::optional<rt::fmat<const double>> U2,
                     int ICOMP, const std::function<bool(const ProfileSide&)>& VISIT);

}  // namespace bostra
