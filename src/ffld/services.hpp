// Services the command input calls but does not own: the menu window of the program (with
// the window words the reader needs) and the expression evaluator. The program installs them
// at start-up, tests install fakes; an entry nobody installed ends the run naming itself.
#pragma once

#include <string>
#include <string_view>

#include "ffld/eval_store.hpp"
#include "runtime/service.hpp"

namespace ffld {

struct WindowServices {
    // True in MENU mode (commands come from the menu window), false in COMMAND mode.
    rt::Service<bool()> menu_mode{"ffld::window_services().menu_mode"};
    // Waits for a finished command line in the menu window (MENU mode) while menu MENU is
    // shown; PICK the last button hit.
    rt::Service<void(int MENU, int& PICK)> getcom{"ffld::window_services().getcom"};
    // The text of the command line getcom finished (without its prompt).
    rt::Service<std::string()> typed_line{"ffld::window_services().typed_line"};
    // Draws the items of menu MENU.
    rt::Service<void(int MENU)> drmenu{"ffld::window_services().drmenu"};
    // Shows one message of kind KIND (0..6) in the window's command area and its ring;
    // EVALUATING marks the command line as in EVAL mode.
    rt::Service<void(int KIND, std::string_view TEXT, bool EVALUATING)> message{"ffld::window_services().message"};
    // Adds one logged line to the window's message ring.
    rt::Service<void(std::string_view TEXT)> ring_add{"ffld::window_services().ring_add"};
    // Redraws the command area after a line was logged in MENU mode.
    rt::Service<void(bool EVALUATING)> show_logged{"ffld::window_services().show_logged"};
    // The first menu after menu AFTER whose first item is ITEM; 0 when there is none.
    rt::Service<int(std::string_view ITEM, int AFTER)> menu_named{"ffld::window_services().menu_named"};
    // Shows help topic TOPIC (N characters).
    rt::Service<void(std::string_view TOPIC, int N)> xghelp{"ffld::window_services().xghelp"};
    // Saves the window before a help display covers it.
    rt::Service<void()> dsave{"ffld::window_services().dsave"};

    template <class F>
    void each(F&& f) {
        f(menu_mode), f(getcom), f(typed_line), f(drmenu), f(message), f(ring_add), f(show_logged), f(menu_named),
            f(xghelp), f(dsave);
    }
};

inline WindowServices cwindow_services;
inline WindowServices& window_services() { return cwindow_services; }

struct EvalServices {
    // eval(MODE, TEXT, IRPN, NRPN): MODE 0 compiles TEXT into IRPN/NRPN and evaluates it.
    rt::Service<double(int MODE, ExprText& TEXT, int* IRPN, int& NRPN)> eval{"ffld::eval_services().eval"};
    // evpack(LINE): one EVAL-mode line.
    rt::Service<void(std::string_view LINE)> evpack{"ffld::eval_services().evpack"};
    // reval(IN): the EVAL command of the card just read; may change IN.
    rt::Service<void(int& IN)> reval{"ffld::eval_services().reval"};

    template <class F>
    void each(F&& f) {
        f(eval), f(evpack), f(reval);
    }
};

inline EvalServices ceval_services;
inline EvalServices& eval_services() { return ceval_services; }

// 1 while the reader is in EVAL mode.
inline bool evaluating() { return clac1c.IEVAL == 1; }

}  // namespace ffld
