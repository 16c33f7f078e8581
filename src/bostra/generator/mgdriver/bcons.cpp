// bcons: the BOUNDARY level, which gives boundary numbers or names to lattice lines and, at
// its END, closes the element blocks into one mesh.
#include <array>
#include <string>

#include "bostra/generator/mgtools/cbcons.hpp"
#include "bostra/database/dbase2o/generator_blocks.hpp"
#include "bostra/display/window/menu.hpp"
#include "bostra/generator/mgdriver/mgdriver.hpp"
#include "bostra/generator/mgtools/frame.hpp"
#include "bostra/generator/mgtools/mgtools.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace bostra {

namespace {

constexpr int kBoundaryMenu = 7;
// The words of the level's cards (BOUNDARY=WALL names a boundary).
constexpr menu::Word kBoundaryWords[] = {
    {"BOUNDARY", menu::Takes::word}, {"IJ"}, {"REGION", menu::Takes::word}, {"PLOT"}};

bool bcons_terminal() { return ffld::cinout.IN == ffld::cinout.ITERM; }

void bcons_redraw() {
    if (bcons_terminal()) plot_services().graphm(1);
}

// A refused card: the message, the reminder and, at the terminal, the grid again.
void bcons_refuse(int TOPIC, std::string_view TEXT) {
    menu::refuse(TOPIC, TEXT);
    ffld::ffldou(0, 5, " FORMAT  {BOUNDARY=N},IJ=IMIN,JMIN,IMAX,JMAX ");
    bcons_redraw();
}

// Whether boundary number N is taken: by a line, by a name, or as the boundary being defined.
bool bcons_taken(int N, int CURRENT) {
    if (N == CURRENT) return true;
    if (!(cbcons1.BNAME(N) == rt::Text8())) return true;
    const int lines = cbcons.NBLINE < kMaxBoundaryLines ? cbcons.NBLINE : kMaxBoundaryLines;
    for (int l = 1; l <= lines; ++l)
        if (cbcons.NBLN(l) == -N) return true;
    return false;
}

// The state of one BOUNDARY command.
struct BconsState {
    int NB = 0;          // the current boundary
    bool TRACK = false;  // the curve code of the boundary is still being followed
    int FIRST = 0;       // the first curve code seen on it
};

// A BOUNDARY card opens boundary NB by number or name (field 2). False when refused.
bool bcons_open(BconsState& S) {
    if (frame::number(2)) {
        const int n = menu::int_value(2);
        if (n < 1 || n > kMaxBoundaries) {
            menu::refuse(31, "** BOUNDARY NUMBERS MUST BE 0 < X < 11 **");
            return false;
        }
        S.NB = n;
        scroll(11, "BOUNDARY," + rt::fmt::I(n, 2));
    } else if (frame::word(2)) {
        // A name takes the number after the lines so far, or the next one no boundary has.
        int n = cbcons.NBLINE + 1;
        while (n <= kMaxBoundaries && bcons_taken(n, S.NB)) ++n;
        if (n > kMaxBoundaries) {
            menu::refuse(0, "*** TOO BIG: NO FREE BOUNDARY NUMBER, AT MOST" + rt::fmt::I(kMaxBoundaries, 3) +
                                   " BOUNDARIES ***");
            return false;
        }
        ffld::take_field(2);
        cbcons1.BNAME(n) = ffld::iodatc.WORD(2);
        S.NB = n;
        scroll(17, "BOUNDARY," + ffld::iodatc.WORD(2).str());
        ffld::ffldou(0, 5, " BOUNDARY " + std::string(ffld::iodatc.WORD(2).trimmed()) + " IS NUMBER" + rt::fmt::I(n, 3));
    } else {
        bcons_refuse(32, " BOUNDARY IS UNREADABLE");
        return false;
    }
    cbcons2.NBLAST = S.NB;
    if (S.NB <= kMaxCurves) cgeomtyp.IBCURV(S.NB) = 0;
    S.TRACK = true;
    S.FIRST = 0;
    return true;
}

// The line of an IJ option: typed after IJ, or picked on the grid when IJ stands alone.
void bcons_line(BconsState& S) {
    std::array<int, 4> v{};  // IMIN, JMIN, IMAX, JMAX
    const bool picked = ffld::iodati.NFIELD < 2 || ffld::iodati.ITYPE(2) == 0;
    if (picked) {
        vinq04(v[0], v[2], v[1], v[3]);
    } else {
        const int at = frame::option("IJ");
        for (int k = 0; k < 4; ++k) {
            if (!frame::number(at + k)) {
                bcons_refuse(36, "*** IMIN,JMIN,IMAX,JMAX NOT INTEGERS ***");
                return;
            }
            v[static_cast<std::size_t>(k)] = frame::lattice(at + k);
        }
    }
    if (v[0] > v[2]) std::swap(v[0], v[2]);
    if (v[1] > v[3]) std::swap(v[1], v[3]);
    if (v[0] != v[2] && v[1] != v[3]) {
        bcons_refuse(38, "****ERROR CONSTANT I OR J MUST BE SPECIFIED****");
        return;
    }
    auto& b = cbcons;
    if (b.NBLINE >= kMaxBoundaryLines) {
        menu::refuse(0, "*** TOO BIG: AT MOST" + rt::fmt::I(kMaxBoundaryLines, 3) + " BOUNDARY LINES ***");
        return;
    }
    const int l = ++b.NBLINE;
    b.NBLN(l) = -S.NB;
    b.IBMIN(l) = v[0];
    b.JBMIN(l) = v[1];
    b.IBMAX(l) = v[2];
    b.JBMAX(l) = v[3];
    b.IBREG(l) = cregio.IREG;
    if (S.TRACK) {
        int itype = 0;
        defgeom(S.NB, v[0], v[2], v[1], v[3], cregio.IREG, itype);
        if (itype == 0 || (S.FIRST != 0 && itype != S.FIRST)) {
            S.TRACK = false;
            if (S.NB <= kMaxCurves) cgeomtyp.IBCURV(S.NB) = 0;
        } else if (S.FIRST == 0) {
            S.FIRST = itype;
        }
    }
    bcons_redraw();
    scroll(18,
           "IJ," + rt::fmt::I(v[0], 3) + "," + rt::fmt::I(v[1], 3) + "," + rt::fmt::I(v[2], 3) + "," + rt::fmt::I(v[3], 3),
           picked ? "IJ," + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
                        std::to_string(v[3])
                  : std::string());
}

}  // namespace

void bcons() {
    // The names of this mesh build's boundaries.
    cbcons1.BNAME.fill(rt::Text8());
    if (bcons_terminal()) plot_services().graphm(1);
    menu::log();
    ffld::iodati.INDENT += 3;
    BconsState s;
    for (;;) {
        (void)menu::read(kBoundaryMenu, menu::Numbers::finite);
        menu::level_words(kBoundaryWords);
        const auto common = menu::help_or_history();
        if (common == menu::Common::replay) return;
        if (common == menu::Common::answered) continue;
        if (menu::field1("END")) {
            ovrlap();
            setbc();
            int ierr = 0;
            frefac(ierr);
            // An END that leaves sides without a number (each named with its face and line) does
            // not close the level; from a file the run will end with status 1.
            if (ierr == 1) {
                if (ffld::card_from_file()) rt::note_failure();
                continue;
            }
            adjust();
            ffld::iodati.INDENT -= 3;
            menu::log();
            return;
        }
        // A card without fields (what the reader hands on when a command deck ends) does nothing.
        if (ffld::iodati.NFIELD == 0) continue;
        if (frame::on_card("PLOT")) {
            plot_services().graphm(0);
        } else if (const int at = frame::option("REGION"); at != 0) {
            int mode = kRegionCurrent;
            fregion(at, mode);
            if (mode == 0) menu::log();
        } else if (frame::word(1) && !frame::on_card("BOUNDARY") && !frame::on_card("IJ") && menu::unknown_card()) {
            // A card of a file that begins with a word none of the level's is named with its
            // line (a card of numbers gets the level's answer: IJ is missing).
        } else {
            const bool opened = frame::on_card("BOUNDARY");
            if (opened && !bcons_open(s)) continue;
            if (!opened && s.NB == 0) {
                bcons_refuse(35, "*** BOUNDARY NUMBER UNDEFINED ***");
            } else if (frame::on_card("IJ")) {
                bcons_line(s);
            } else if (!opened) {
                bcons_refuse(37, "*** OPTION \"IJ\" IS MISSING ***");
            }
        }
        if (menu::unwinding()) return;
    }
}

}  // namespace bostra
