// wverr and wvwarn: the window layer's error report and its counted warnings.
#include <string>

#include "narvel/graphics/grint.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Ends the run on a graphics error, and on the warning that reaches the limit. An error closes the
// windows first when INITGR is 1, then hands a heading and the text for its code to fail_run,
// which does not return. Warnings share one running count and stay silent until the limit,
// whatever their kinds.
inline constexpr int kWarningLimit = 100;

}  // namespace

void wverr(int ICODE) {
    if (wvglob1.INITGR == 1)
        for (int w = 0; w < kWindows; ++w) closwind(w);
    const std::string head = rt::fmt::free("GRAPHICS ERROR : ");
    switch (ICODE) {
        case kErrEndOfProgram: rt::fail_run({head, rt::fmt::free(" END OF PROGRAM ")});
        case kErrWindowNumber: rt::fail_run({head, rt::fmt::free(" WRONG WINDOW NUMBER")});
        case kErrInitialize: rt::fail_run({head, rt::fmt::free(" INITIALIZE GRAPHIC")});
        default: rt::fail_run(head);
    }
}

void wvwarn(int ICODE) {
    wvwar1.NWARN += 1;
    // The count is raised before this test, so warnings 1 to 99 return silently and the 100th goes
    // on to wverr.
    if (wvwar1.NWARN < kWarningLimit) return;
    rt::term_write(rt::fmt::free("WVWARN: More warnings than 100."));
    switch (ICODE) {
        case kWarnClip: rt::term_write(rt::fmt::free("Last message : Clip error")); break;
        case kWarnWindowNumber: rt::term_write(rt::fmt::free("Last message : Window number")); break;
        case kWarnFillSize: rt::term_write(rt::fmt::free("Last message : FILLPOLY size")); break;
        default: break;
    }
    wverr(kErrEndOfProgram);
}

}  // namespace narvel
