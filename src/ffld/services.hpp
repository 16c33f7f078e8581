// Services the command input calls but does not own: the menu window and the plot layer of
// bostra, and the expression evaluator. Each program installs the ones it has at start-up;
// until then they do nothing (the window routines return at once, eval gives 0).
#pragma once

#include <functional>
#include <string_view>

#include "evalexp/blocks.hpp"

namespace ffld {

struct WindowServices {
    // Waits for a finished command line in the menu window (MENU mode).
    std::function<void(int MENU, float* XY)> getcom = [](int, float*) {};
    std::function<void(int MENU)> drmenu = [](int) {};
    std::function<void(int K, std::string_view TEXT)> viewline = [](int, std::string_view) {};
    std::function<void(std::string_view TOPIC, int N)> xghelp = [](std::string_view, int) {};
    std::function<void()> dsave = [] {};
    std::function<void(std::string_view TEXT, int N)> mtext = [](std::string_view, int) {};
    std::function<void(double X, double Y)> mmovt = [](double, double) {};
    std::function<void(double X1, double Y1, double X2, double Y2, int COLOUR)> mdrbox =
        [](double, double, double, double, int) {};
    std::function<void(int F)> mfont = [](int) {};
    std::function<void(int A, int B)> mtcolor = [](int, int) {};
};

WindowServices& window_services();

struct EvalServices {
    // eval(MODE, TEXT, IRPN, NRPN): MODE 0 compiles TEXT into IRPN/NRPN and evaluates it.
    std::function<double(int MODE, evalexp::ExprText& TEXT, int* IRPN, int& NRPN)> eval =
        [](int, evalexp::ExprText&, int*, int&) { return 0.0; };
    // evpack(LINE): one EVAL-mode line.
    std::function<void(std::string_view LINE)> evpack = [](std::string_view) {};
    // reval(IN): the EVAL command of the card just read; may change IN.
    std::function<void(int& IN)> reval = [](int&) {};
};

EvalServices& eval_services();

// 1 while the reader is in EVAL mode.
inline bool evaluating() { return evalexp::clac1c.IEVAL == 1; }

}  // namespace ffld

namespace ffld {

// narvel's card reader, for the keyword readers and the breakpoint loop when narvel runs:
// reads one card from unit IN into narvel's card blocks; IERR 1 for a faulty card.
struct NarvelReader {
    std::function<void(int& IN, int& IERR)> ffldin;
};
NarvelReader& narvel_reader();

}  // namespace ffld
