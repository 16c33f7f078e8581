// printel: an element block and its load, row by row, for inspection on the terminal.
#include <string>

#include "bostra/database/constrn2/constrn2.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"

namespace bostra {

void printel(int NEL, int IVAR1, int IVAR2, int N, rt::fmat<const double> XK, int NC, rt::fvec<const double> RH) {
    using rt::fmt::E;
    using rt::fmt::I;
    rt::term_write(" ---------------------------------------------------");
    rt::term_write(" NEL = " + I(NEL, 4) + "  IVAR1,IVAR2 = " + I(IVAR1, 2) + I(IVAR2, 2) + "  NC = " + I(NC, 2));
    rt::term_write(" STIFFNESS MATRIX AND LOAD VECTOR");
    // One record per row: XK(i, 1..N), then RH(i); eight values a line.
    for (int i = 1; i <= N; ++i) {
        std::string line;
        int on_line = 0;
        auto put = [&](double v) {
            line += E(v, 12, 5);
            if (++on_line == 8) {
                rt::term_write(line);
                line.clear();
                on_line = 0;
            }
        };
        for (int j = 1; j <= N; ++j) put(XK(i, j));
        put(RH(i));
        if (on_line > 0) rt::term_write(line);
    }
}

}  // namespace bostra
