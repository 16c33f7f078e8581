// symet: the mirror image of a point about a line through two points.
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "ffld/messages.hpp"

namespace bostra {

bool symet(double X1, double Y1, double X2, double Y2, double XS, double YS, double& XR, double& YR) {
    const double dx = X2 - X1, dy = Y2 - Y1;
    const double D = dx * dx + dy * dy;
    if (D == 0.0) {
        menu::refuse(134, "** UNABLE TO COMPUTE LINE TO EXECUTE SYMETRY");
        ffld::ffldou(0, 5, "** POINTS TO DEFINE LINE NOT DISJOINTED **");
        return false;
    }
    const double fx = (XS * dx * dx + X1 * dy * dy + (YS - Y1) * dx * dy) / D;
    const double fy = (YS * dy * dy + Y1 * dx * dx + (XS - X1) * dx * dy) / D;
    XR = 2.0 * fx - XS;
    YR = 2.0 * fy - YS;
    return true;
}

}  // namespace bostra
