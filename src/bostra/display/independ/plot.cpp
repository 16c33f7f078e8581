// The device-independent primitives of boxes, text, numbers, fonts and clipping: each sends
// its figure to the screen while the X window is on (word 1 of claser), then to the PostScript
// file while one is written (word 2), and records the call while the recording is on.
#include "bostra/display/independ/plot.hpp"

#include <cmath>
#include <string>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/laser/laser.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"

namespace bostra {

void device::record(std::string_view name, std::initializer_list<double> args, std::string_view text) {
    if (!cplotrec.on || cplotrec.depth > 0) return;
    cplotrec.calls.push_back(PlotCall{std::string(name), std::vector<double>(args), std::string(text)});
}

void plot_devices() {
    inqlsr();
    claser.IDEV(1) = ffld::cinout.IN == ffld::cinout.ITERM ? 1 : 0;
}

void mdrbox(int X1, int Y1, int X2, int Y2, int ICOL) {
    device::record("mdrbox", {double(X1), double(Y1), double(X2), double(Y2), double(ICOL)});
    if (device::screen_on()) device::ddrbox(X1, Y1, X2, Y2, ICOL);
    if (!device::file_on() || ICOL < 0) return;
    // The box's corners as page points, handed to the writer as such: a closed path, filled
    // with grey ICOL (for ICOL 0 only a move to the page origin), then stroked as the outline.
    const double A = device::fraction(X1), B = device::fraction(Y1);
    const double C = device::fraction(X2), D = device::fraction(Y2);
    const rt::Arr2<double, 2, 5> page{{kPageSide * (1 - B), kPageSide * A, kPageSide * (1 - D), kPageSide * A, kPageSide * (1 - D), kPageSide * C,
                                       kPageSide * (1 - B), kPageSide * C, kPageSide * (1 - B), kPageSide * A}};
    lscale.IPAGE = 1;
    wpoly(page.view(), 5);
    lscale.IPAGE = 0;
    outlsr(0, 0, -ICOL);
    if (ICOL > 0) {
        lscale.IPAGE = 1;
        wpoly(page.view(), 5);
        lscale.IPAGE = 0;
    }
}

void mmovt(int IX, int IY) {
    device::record("mmovt", {double(IX), double(IY)});
    const double fx = device::fraction(IX), fy = device::fraction(IY);
    if (device::screen_on()) device::dmovt(fx, fy);
    if (device::file_on()) {
        // The move is written at once, for a text that follows, and into the point buffer.
        wflush();
        wdirect(kPageSide * (1 - fy), kPageSide * fx, 'm');
        wmovabs(kPageSide * (1 - fy), kPageSide * fx);
    }
}

void mtext(std::string_view TEXT, int LEN) {
    const std::size_t n = LEN > 0 ? static_cast<std::size_t>(LEN) : 0;
    std::string s(TEXT.substr(0, n < TEXT.size() ? n : TEXT.size()));
    s.resize(n, ' ');
    device::record("mtext", {double(LEN)}, s);
    if (device::screen_on()) device::dtext(s, LEN);
    if (device::file_on()) wtext(s, LEN);
}

void mnum(int N) {
    int nd = 0;
    if (N > 0) {
        // The digits in single precision, one more for 9, 99, 999, ...
        nd = static_cast<int>(std::log10(static_cast<float>(N))) + 1;
        const int next = static_cast<int>(std::log10(static_cast<float>(static_cast<long long>(N) + 1))) + 1;
        if (next != nd) nd = next;
    } else {
        // Not a positive number: all its characters.
        nd = static_cast<int>(std::to_string(N).size());
    }
    const std::string digits = rt::fmt::I(N, nd);
    device::record("mnum", {double(N)}, digits);
    const device::Nested inner;
    mtext(digits, nd);
}

void mfont(int IFONT) {
    device::record("mfont", {double(IFONT)});
    if (device::screen_on()) device::dfont(IFONT);
    if (device::file_on()) wfont(IFONT);
}

void mtcolor(int ICOL) {
    device::record("mtcolor", {double(ICOL)});
    if (device::screen_on()) device::dtcolor(ICOL);
}

void clipon() {
    device::record("clipon", {});
    if (device::screen_on()) device::dclipon();
    if (device::file_on()) wclipon(viewport.IVIEW(1), viewport.IVIEW(2), viewport.IVIEW(3), viewport.IVIEW(4));
}

void clipoff() {
    device::record("clipoff", {});
    if (device::screen_on()) device::dclipoff();
    if (device::file_on()) wclipoff();
}

}  // namespace bostra
