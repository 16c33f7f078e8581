// matconv: the flow parameters of an EXECUTE.
#include <cmath>
#include <string>

#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "bostra/flow/usertg1/flow_questions.hpp"
#include "bostra/flow/usertg1/usertg1.hpp"
#include "ffld/readers.hpp"
#include "runtime/format.hpp"
#include "runtime/ftext.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"
#include "runtime/widen.hpp"

namespace bostra {

namespace {

constexpr int kShockFileUnit = 27;

void matconv_line(std::string_view text) { rt::term_write(rt::fmt::free(text)); }

// IMPSHOCK = 2: the file named on the NFILE card holds one integer, which nothing uses. The file
// is only read, never created; a missing file or one without an integer is reported and the run
// goes on.
void read_shock_file() {
    std::string NFILE(7, ' ');
    ask_flow("NFILE", NFILE);
    const std::string name(rt::trim(NFILE));
    rt::OpenSpec spec{name};
    spec.status = rt::Status::old;
    spec.action = rt::Action::read;
    if (name.empty() || !rt::units().open(kShockFileUnit, spec)) {
        matconv_line("*** CANNOT OPEN THE FILE NFILE = " + name + " - THE RUN GOES ON WITHOUT IT");
        return;
    }
    int value = 0;
    if (const rt::ReadResult r = rt::list_read(kShockFileUnit, value); r.stat == rt::IoStat::refused)
        matconv_line("*** " + r.detail + " - THE RUN GOES ON WITHOUT IT");
    else if (!r)
        matconv_line("*** NO INTEGER IN THE FILE NFILE = " + name + " - THE RUN GOES ON WITHOUT IT");
    rt::units().close(kShockFileUnit);
}

}  // namespace

void matconv() {
    auto& c = cmat2;
    matconv_line("set REYNOLD=?, RMACH=?, THETAINF=?, THETABOD=?");
    // The table of the dialogue's questions keeps each value in its range (the four above 0:
    // a value at or below zero would make the constants below infinite).
    ask_flow("REYNOLD", c.REYNOLD);
    ask_flow("RMACH", c.RMACH);
    ask_flow("THETAINF", c.THETAINF);
    ask_flow("THETABOD", c.THETABOD);
    c.PRNUM = rt::widen(0.72f);

    const double g = cmat.GAMMA;
    const double M2 = c.RMACH * c.RMACH;
    cmat21.W(1) = c.PRNUM * (M2 * (g - 1));
    cmat21.W(2) = g * (g - 1) * M2;
    cmat21.W(3) = 110 / c.THETAINF;
    cmat21.W(4) = 120 / c.THETAINF;

    matconv_line("IMPINGING SHOCK ? IMPSHOCK = 0/1");
    ask_flow("IMPSHOCK", cshock.IMPSHOCK);
    auto& s = cshockr;
    if (cshock.IMPSHOCK == 1) {
        matconv_line("SET COEFFICIENTS DEFINING POSITION OF SHOCK");
        matconv_line("ASHOCK,BSHOCK,CSHOCK=?");
        ask_flow("ASHOCK", s.ASHOCK);
        ask_flow("BSHOCK", s.BSHOCK);
        ask_flow("CSHOCK", s.CSHOCK);
        matconv_line("SET RELATIVE DENSITY BELOW SHOCK, RO21=?");
        ask_flow("RO21", s.RO21);
        matconv_line("SET RELATIVE MACH # BELOW SHOCK, RMACH21=?");
        ask_flow("RMACH21", s.RMACH21);
        matconv_line("SET RELATIVE TEMPERATURE BELOW SHOCK,");
        matconv_line("THETA21 = ?");
        ask_flow("THETA21", s.THETA21);
        matconv_line("SET THE DIRECTION OF VELOCITY BELOW SHOCK");
        matconv_line("ANGLE = ?");
        double ANGLE = 0;
        ask_flow("ANGLE", ANGLE);
        s.COSANG = std::cos(ANGLE);
        s.SINANG = std::sin(ANGLE);
    } else {
        // A shock line far away (y = 1000000) with a zero state: nothing reads it.
        s = Cshockr{0, 1, -1000000, 0, 0, 0, 1, 0};
    }
    if (cshock.IMPSHOCK == 2) read_shock_file();

    int ITIP = 0;
    ask_flow("ITIP", ITIP);
    if (ITIP == 1) {
        ask_flow("XTIP", ctip.XTIP);
        ask_flow("YTIP", ctip.YTIP);
        ask_flow("DXTIP", ctip.DXTIP);
        ask_flow("DYTIP", ctip.DYTIP);
    }
}

}  // namespace bostra
