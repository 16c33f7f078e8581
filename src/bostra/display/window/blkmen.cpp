// blkmen: the menu table built from its menu texts.
#include <array>
#include <initializer_list>
#include <string_view>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/menu_table.hpp"

namespace bostra {

namespace {

using Items = std::initializer_list<std::string_view>;

// The pre-defined menus 1 to 64 in order, heading first; an item that begins with a blank is
// an option word of its command. Menu 20 (CUSTOM) is completed from "config.sys".
const std::array<Items, 64> kMenus = {{
    {"GEOMETRY", "NODES", "ELEMENT", "PLOT", "BOUNDARY", "SETS", "MESH"},
    {"NODES", "POINT", "ARC", "ELLIPSE", "GRID", "CONNECT", "REFLECT", "TIE", "PLOT", " ZOOM", " IJ", " REGION",
     " RESET"},
    {"GRID", "POINT", "IJ", "REGION"},
    {"COORDS", "XY", "RT"},
    {"ELEMENT", "LINEAR", "QUADR", "ILOOP", "JLOOP", "IENDLOOP", "JENDLOOP", "ENDLOOPS", " REGION", " STEP"},
    {"PLOT", "ELEMENT", "NODE", "NO-LABEL"},
    {"BOUNDARY", "IJ", "REGION", "PLOT"},
    {"BCONS", "NO-PENETR", "STATIC", "ELASTIC", "KINEMATIC", "FREE"},
    {"NO-PENETR", "BOUNDARY", "U-N", "SIGMA-T"},
    {"STATIC", "BOUNDARY", "SIGMA-N", "SIGMA-T"},
    {"ELASTIC", "BOUNDARY", "U0-N", "U0-T", "RL"},
    {"KINEMATIC", "BOUNDARY", "U-N", "U-T"},
    {"FREE", "BOUNDARY"},
    {"LOADS"},
    {"NODES"},
    {"MESH", "REFINE", "UNREFINE", "ENRICH", " GLOBAL", " ORDER", " INCREMENT", " BOUNDARY", " ELSET", "PLOT",
     " COMPONENT"},
    {"YES", "NO"},
    {"MAIN", "STANDARD", "CUSTOM", "DATABASE"},
    {"STANDARD", "ELASTICITY", "HEAT"},
    {"CUSTOM"},
    {"ANALYSIS", "GEOMETRY", "PARAMS", "BCONDS", "SOLVE", "ADAPT", "POST", "STORAGE"},
    {"PARAMS"},
    {"MATPROP"},
    {"PARAMS"},
    {"POST"},
    {"CONNECT", "IJ", "NLINE", "GEOPROG", "REGION", "INC"},
    {"REFLECT", "IJ", "SIDE", "REGION", "LINE", "FROM"},
    {"ARC", "POINT", "IJ", "REGION", "GEOPROG"},
    {"SOLVE", "DEFAULT", "FRONTAL", "ITERATIVE"},
    {"ANALYSIS", "GEOMETRY", "BCONDS", "SOLVE", "EXECUTE", "ADAPT", "POST", "STORAGE"},
    {"POINT", "IJ", "REGION", "INQUIRE"},
    {"TIE", "REGION", "IJ", "FROM", "TO"},
    {"ELLIPSE", "REGION", "IJ", "RADII", "ANGLE"},
    {"SETS", "ELSET", "PROFILE", "ADD", " SIDE", " LOOP", " STEP"},
    {"DUMP", "SAVE", "RECOVER", "FILE"},
    {"BCONS", "KINEMATIC", "STATIC", "ELASTIC", "FREE"},
    {"KINEMATIC", "BOUNDARY", "U-N", "U-T"},
    {"STATIC", "BOUNDARY", "SIGMA-N", "SIGMA-T"},
    {"ELASTIC", "BOUNDARY", "U0-N", "U0-T", "RL"},
    {"FREE", "BOUNDARY"},
    {"COEFFS"},
    {"ADAPT"},
    {"POST", "SOLUTION", "MESH", "ERROR", "STRESSES", "DISPLAC"},
    {"SOLUTION", "TWODIM", "TRIDIM", "PROFILE", "VECTOR", " COMPONENT", " TITLE", " OLDSOL", " USER"},
    {"TWODIM"},
    {"TRIDIM"},
    {"PROFILE"},
    {"STRESSES", "TWODIM", "TRIDIM", "PROFILE", "DISPLAC", " MEAN", " SIGMA-X", " SIGMA-Y", " SIGMA-XY", " TITLE"},
    {"STRESS+DIS"},
    {"ITERATIVE", " DEFAULTS", " GAUSS", " BLOCK-JAC", " EPS", " MAXIT", " ACCEL", " FREQ", " PRINT", " NO-PRINT"},
    {"CALCULATE"},
    {"RESIDUAL"},
    {"ERROR"},
    {"DISPLAY"},
    {"ERR-HIST"},
    {"SOLVER"},
    {"TYPE"},
    {"HP-ADAPT"},
    {"STOPPING"},
    {"ERROR"},
    {"PLOT", "NODE", "ELEMENT"},
    {"DISPLAC"},
    {"VECTOR"},
    {"COORDS", "XY", "RT"},
}};

// The number counts from 1, so it names the row kMenus[19], whose only text is the heading CUSTOM.
// A row inserted or removed above that one shifts the numbers of the menus after it, and this
// constant has to move with them.
constexpr int kCustomMenu = 20;

}  // namespace

// Each menu is staged in cmenu.STAGE and then handed to decrip, which appends it under the next
// free number; a menu's number is thus its place in kMenus. The names in custo are read during
// this call, so they have to be loaded before it, and a later change to them reaches the table
// only when blkmen runs again.
void blkmen() {
    // Both totals start from zero because decrip only appends: without this a second call would
    // add the same menus again behind the first set, under numbers from 65 on.
    cmenu.NTOTAL = 0;
    cmenu.NMENU = 0;
    for (int m = 1; m <= static_cast<int>(kMenus.size()); ++m) {
        int n = 0;
        // The heading lands in STAGE(1) and the choices follow from STAGE(2). Texts left over from
        // a longer menu before need no clearing, as decrip reads just the first n entries.
        for (std::string_view item : kMenus[static_cast<std::size_t>(m - 1)]) cmenu.STAGE(++n) = item;
        if (m == kCustomMenu) {
            // config.sys holds at most 10 problems, so the heading and the names fit the stage.
            const int ncust = custo.ncust < 0 ? 0 : (custo.ncust > kMaxCustomProblems ? kMaxCustomProblems : custo.ncust);
            // The names go on behind the heading, since n is already 1 here: with three problems
            // they fill STAGE(2) to STAGE(4) and the menu is registered with n = 4. With none, the
            // menu keeps its heading alone and offers no choices.
            for (int i = 1; i <= ncust; ++i) cmenu.STAGE(++n) = custo.name(i).view();
        }
        // This has to come before the next pass, which overwrites the stage from its first entry.
        decrip(n);
    }
    // The check waits until the last menu is in, when both totals are final.
    menu_table_check();
}

}  // namespace bostra
