// The device-independent primitives: each sends its figure to the screen while the X window
// is on (word 1 of claser), and records the call while the recording is on.
#include "bostra/independ/plot.hpp"

#include <array>
#include <string>

#include "bostra/commons/config_blocks.hpp"
#include "bostra/commons/plot_blocks.hpp"
#include "bostra/independ/device.hpp"

namespace bostra {

namespace {

bool screen_on() { return claser.IDEV(1) == 1; }

}  // namespace

void device::record(std::string_view name, std::initializer_list<double> args, std::string_view text) {
    if (!cplotrec.on) return;
    cplotrec.calls.push_back(PlotCall{std::string(name), std::vector<double>(args), std::string(text)});
}

void mdrbox(int X1, int Y1, int X2, int Y2, int ICOL) {
    device::record("mdrbox", {double(X1), double(Y1), double(X2), double(Y2), double(ICOL)});
    if (screen_on()) device::ddrbox(X1, Y1, X2, Y2, ICOL);
}

void mmovt(int IX, int IY) {
    device::record("mmovt", {double(IX), double(IY)});
    // The percentages are divided in single precision, as fractions of the drawing size.
    if (screen_on()) device::dmovt(static_cast<double>(static_cast<float>(IX) / 100.0F),
                                   static_cast<double>(static_cast<float>(IY) / 100.0F));
}

void mtext(std::string_view TEXT, int LEN) {
    const std::size_t n = LEN > 0 ? static_cast<std::size_t>(LEN) : 0;
    std::string s(TEXT.substr(0, n < TEXT.size() ? n : TEXT.size()));
    s.resize(n, ' ');
    device::record("mtext", {double(LEN)}, s);
    if (screen_on()) device::dtext(s, LEN);
}

void mfont(int IFONT) {
    device::record("mfont", {double(IFONT)});
    if (screen_on()) device::dfont(IFONT);
}

void mtcolor(int ICOL) {
    device::record("mtcolor", {double(ICOL)});
    if (screen_on()) device::dtcolor(ICOL);
}

void mmark(double X, double Y, int SIZE, int ICOL) {
    device::record("mmark", {X, Y, double(SIZE), double(ICOL)});
    if (!screen_on()) return;
    // The square is SIZE / 2 pixels wide on the screen: D world units at the scale SCALE.
    const double D = SIZE / iscaler.SCALE / 2;
    const std::array<double, 4> wx{X - D / 2, X + D / 2, X + D / 2, X - D / 2};
    const std::array<double, 4> wy{Y - D / 2, Y - D / 2, Y + D / 2, Y + D / 2};
    std::array<double, 4> px{};
    std::array<double, 4> py{};
    for (std::size_t k = 0; k < 4; ++k) {
        px[k] = iscaler.XOFF + wx[k] * iscaler.SX;
        py[k] = iscaler.YOFF + wy[k] * iscaler.SY;
    }
    // A monochrome display only outlines what is not white.
    if (machine.MACHINE == 1 || ICOL == 1)
        device::colfill(4, px.data(), py.data(), ICOL);
    else
        device::monfill(4, px.data(), py.data());
}

void dsave() {}

}  // namespace bostra
