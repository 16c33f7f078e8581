// postldem_menu: the post-processing menu of the flow run, shared by both programs' versions.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "bostra/commons/ceqsys.hpp"
#include "bostra/commons/dbase_blocks.hpp"
#include "bostra/commons/flow_services.hpp"
#include "bostra/commons/menu.hpp"
#include "bostra/dbutil2/dbutil2.hpp"
#include "bostra/usertg1/flow_post.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"
#include "gutil/trace.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The menu's line is read as menu 25 (POST), which is also its help topic.
constexpr int kPostldemMenu = 25;

// Plot kinds (ITY) and solutions (IWHAT).
enum PostldemKind { kTridim = 1, kTwodim, kProfile, kMesh, kVector, kDumpprof, kDrplot, kProfile2 };
enum PostldemSolution { kOldsol = 1, kNewsol, kDifference };

constexpr std::array<std::string_view, 16> kPostldemListing = {
    "SET:############################################################",
    "comp= 1: local Mach number",
    "comp= 5: density",
    "comp= 6: u - velocity",
    "comp= 7: v - velocity",
    "comp= 8: pressure",
    "comp= 9: m - momentum",
    "comp=10: n - momentum",
    "comp=11: total energy",
    "comp=12: temperature",
    "----------------------------------------------------",
    "MESH..........................show/modify mesh",
    "TWODIM.................draw 2D map of solution",
    "TRIDIM.........draw 3D perspective of solution",
    "SOLVE............................solve problem",
    "ADAPTH............................h-adapt mesh"};
constexpr std::string_view kPostldemEndLine = "END.......................................exit";

// The plot titles of the quantity codes 1 to 13.
constexpr std::array<std::string_view, 13> kPostldemTitles = {
    "LOCAL MACH NUMBER", "PRESSURE COEFFICIENT", "SKIN FRICTION COEFFICIENT", "HEAT FLUX COEFFICIENT",
    "DENSITY",           "U - VELOCITY",         "V - VELOCITY",              "PRESSURE",
    "M - MOMENTUM",      "N - MOMENTUM",         "TOTAL ENERGY",              "TEMPERATURE",
    "post-processed heat flux"};

// The plot keywords, in the order in which they are looked for (the last present wins).
constexpr std::array<std::pair<std::string_view, int>, 8> kPostldemKinds = {
    {{"TRIDIM", kTridim}, {"TWODIM", kTwodim}, {"PROFILE", kProfile}, {"MESH", kMesh}, {"VECTOR", kVector},
     {"DUMPPROF", kDumpprof}, {"DRPLOT", kDrplot}, {"PROFILE2", kProfile2}}};

constexpr std::string_view kPostldemNoDifference = "CANNOT DISPLAY FUNCTIONS FOR THE DIFFERENCE OF SOLUTIONS";

// The settings of one call of the menu.
struct PostldemState {
    int ITY = kTwodim;
    int IWHAT = kNewsol;
    int ICASE = 5;
    int ICOMP = 0;  // the component index of the component plots, 0 while none was chosen
};

void postldem_listing(const PostldemDialogue& D) {
    for (std::string_view line : kPostldemListing) rt::term_write(rt::fmt::free(line));
    if (D.list_end) rt::term_write(rt::fmt::free(kPostldemEndLine));
}

bool postldem_has(std::string_view KEY) {
    int nhits = 0, next = 0;
    ffld::findop(KEY, nhits, next);
    return nhits > 0;
}

// The quantity codes the plots evaluate as derived flow quantities (the profile also 14 to 18).
bool postldem_derived(int ITY, int ICASE) {
    if ((ICASE >= 1 && ICASE <= 4) || (ICASE >= 6 && ICASE <= 8) || ICASE == 12 || ICASE == 13) return true;
    return ITY == kProfile && ICASE >= 14 && ICASE <= 18;
}

// The solution component that ICASE names (density, m- and n-momentum, total energy), else 0.
int postldem_component(int ICASE) {
    switch (ICASE) {
        case 5: return 1;
        case 9: return 2;
        case 10: return 3;
        case 11: return 4;
        default: return 0;
    }
}

// A component plot before any component was chosen in this call.
void postldem_no_quantity(int ICASE) {
    rt::term_write(rt::fmt::free("COMP = ", ICASE, " NAMES NO QUANTITY: NOTHING DRAWN"));
}

// One drawing of the kinds with a quantity: 1 perspective, 2 contour map, 3 profile.
void postldem_plot(int ITY, rt::fmat<const double> U, int ICODE) {
    auto& fs = flow_services();
    if (ITY == kTridim) fs.mapc3dwr(U, ICODE);
    if (ITY == kTwodim) fs.mapcnc(U, ICODE);
    if (ITY == kProfile) fs.drprof(U, ICODE);
}

void postldem_unew_line(rt::fmat<const double> UNEW) {
    rt::term_write(rt::fmt::free("unew in postlem:"));
    const long n = UNEW.ld() < 5 ? UNEW.ld() : 5;
    std::string line;
    for (long i = 1; i <= n; ++i) line += rt::fmt::free(UNEW(i, 4));
    rt::term_write(line);
}

void postldem_quantity(const PostldemState& S, rt::fmat<const double> UOLD, rt::fmat<const double> UNEW) {
    if (postldem_derived(S.ITY, S.ICASE)) {
        if (S.IWHAT == kDifference) {
            rt::term_write(rt::fmt::free(kPostldemNoDifference));
            return;
        }
        const int code = -(100 + S.ICASE);
        if (S.IWHAT == kOldsol) postldem_plot(S.ITY, UOLD, code);
        if (S.ITY == kTwodim) postldem_unew_line(UNEW);
        if (S.IWHAT == kNewsol) postldem_plot(S.ITY, UNEW, code);
        return;
    }
    if (S.ICOMP == 0) {
        postldem_no_quantity(S.ICASE);
        return;
    }
    const int k = S.ICOMP;
    if (S.IWHAT == kOldsol) postldem_plot(S.ITY, UOLD, -k);
    if (S.IWHAT == kNewsol) postldem_plot(S.ITY, UNEW, -k);
    if (S.IWHAT == kDifference) {
        // The difference is formed in an array of its own: UNEW stays as it is.
        const long ld = UNEW.ld(), nc = UNEW.ncol();
        std::vector<double> diff(UNEW.data(), UNEW.data() + ld * nc);
        rt::fmat<double> D(diff.data(), ld, nc);
        for (long L = 1; L <= ld; ++L) D(L, k) -= UOLD(L, k);
        postldem_plot(S.ITY, std::as_const(D), -k);
    }
}

// Step 10: the drawing of the current settings. False when the menu must return (a replay
// requested meanwhile).
bool postldem_draw(PostldemState& S, rt::fmat<double> UOLD, rt::fmat<double> UNEW) {
    auto& fs = flow_services();
    const int comp = postldem_component(S.ICASE);
    if (comp != 0) S.ICOMP = comp;
    if (S.ICASE >= 1 && S.ICASE <= 13) ffld::ctitle.TITLE = kPostldemTitles[static_cast<std::size_t>(S.ICASE - 1)];
    switch (S.ITY) {
        case kTridim:
        case kTwodim:
        case kProfile: postldem_quantity(S, UOLD, UNEW); break;
        case kMesh:
            ffld::ctitle.TITLE = "MESH";
            fs.meshwr(UOLD, UNEW);
            if (menu::unwinding()) return false;
            break;
        case kVector: fs.mapvec(UNEW); break;
        case kDumpprof: fs.dumpprof(UNEW, comp != 0 ? -comp : -(100 + S.ICASE)); break;
        case kDrplot: fs.drplot(); break;
        case kProfile2:
            if (S.ICOMP == 0)
                postldem_no_quantity(S.ICASE);
            else
                fs.drprof2(UOLD, UNEW, -S.ICOMP);
            break;
        default: break;
    }
    return true;
}

// "@" in field 1: the input moves between the terminal and the command deck. False when the
// current input is neither (the line then counts as one without keywords).
bool postldem_switch_input() {
    auto& io = ffld::cinout;
    if (io.IN == io.ITERM)
        io.IN = ffld::kDeckUnit;
    else if (io.IN == ffld::kDeckUnit)
        io.IN = io.ITERM;
    else
        return false;
    rt::term_write(ffld::kReadingSwitched);
    return true;
}

}  // namespace

void postldem_menu(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int& IADAPT, const PostldemDialogue& D) {
    const gutil::Trace t("postldem_stud", "POSTLDEM");
    if (t) t.matrix("UNEW", std::as_const(UNEW), 1, cdata.nrdof, 1, 4);
    ceqsys.NREQNS = 4;
    menu::log();
    ffld::iodati.INDENT += 3;
    PostldemState S;
    IADAPT = 0;
    bool listing = true;
    for (;;) {
        if (listing) postldem_listing(D);
        listing = true;
        if (menu::read(kPostldemMenu) != 0) {
            listing = false;
            continue;
        }
        if (menu::field1("@") && postldem_switch_input()) {
            listing = false;
            continue;
        }
        if (menu::field1("SWITCH")) {
            rt::term_write(rt::fmt::free("*** INTERCHANGING UNEW & UOLD ***"));
            rt::term_write(rt::fmt::free("*** BE SURE YOU WANT THAT !!! ***"));
            transfer(UOLD, UNEW);
            continue;
        }
        if (menu::field1("?")) {
            ffld::help(kPostldemMenu);
            continue;
        }
        if (menu::field1("END")) {
            ffld::iodati.INDENT -= 3;
            menu::log();
            IADAPT = 0;
            return;
        }
        if (menu::field1("H")) {
            ffld::history();
            if (menu::unwinding()) {
                IADAPT = 0;
                return;
            }
            continue;
        }
        for (const auto& [word, kind] : kPostldemKinds)
            if (postldem_has(word)) S.ITY = kind;
        {
            int nhits = 0, next = 0;
            ffld::findop("NEL", nhits, next);
            if (nhits > 0) {
                const int NEL = ffld::card_type(next) == ffld::kNumber ? menu::int_value(next) : 0;
                rt::term_write(rt::fmt::free("DISPLAY NEL = ", NEL));
                rt::Arr1<int, 1> LISTRE;
                LISTRE(1) = NEL;
                flow_services().diserr1(rt::fvec<const int>(), 0, std::as_const(LISTRE).view(), 1);
                continue;
            }
        }
        if (postldem_has("OLDSOL")) S.IWHAT = kOldsol;
        if (postldem_has("NEWSOL")) S.IWHAT = kNewsol;
        if (postldem_has("NEWSOL-OLDSOL")) S.IWHAT = kDifference;
        {
            int nhits = 0, next = 0;
            ffld::findop("COMP", nhits, next);
            if (nhits > 0 && ffld::card_type(next) == ffld::kNumber) S.ICASE = menu::int_value(next);
        }
        if (postldem_has("SOLVE")) {
            IADAPT = 0;
            return;
        }
        if (postldem_has("ADAPTH")) {
            IADAPT = 1;
            return;
        }
        if (!postldem_draw(S, UOLD, UNEW)) {
            IADAPT = 0;
            return;
        }
    }
}

}  // namespace bostra
