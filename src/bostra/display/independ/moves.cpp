// The primitives that move the pen and draw lines from it: in world coordinates (mmove,
// mmovet) and in window percentages (mmovea, mdrawa, mmovear, mdrawar).
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/device.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/laser/laser.hpp"

namespace bostra {

namespace {

// The PostScript part of the moves to a world point: the buffer flushed, the move written at
// once (for a text that follows) and into the point buffer.
void file_move_world(double X, double Y) {
    wflush();
    double px = 0, py = 0;
    wconv(X, Y, px, py);
    wdirect(px, py, 'm');
    wmovea(X, Y);
}

// The same for a window point at the fractions FX, FY of the window height.
void file_move_window(double FX, double FY) {
    wflush();
    wdirect(kPageSide * (1 - FY), kPageSide * FX, 'm');
    wmovabs(kPageSide * (1 - FY), kPageSide * FX);
}

// A pen move (ICODE 3) or a draw (ICODE 2) to the fractions FX, FY of the window height; a
// draw is written to the file at once, after the move before it.
void move_or_draw(double FX, double FY, int ICODE) {
    if (device::screen_on()) device::plotw(wsize.WSIZE * FX, wsize.WSIZE * FY, ICODE);
    if (!device::file_on()) return;
    if (ICODE == 3)
        file_move_window(FX, FY);
    else
        wdirect(kPageSide * (1 - FY), kPageSide * FX, 'd');
}

}  // namespace

void mmove(double X, double Y) {
    device::record("mmove", {X, Y});
    if (device::screen_on()) device::dmove(X, Y);
    if (device::file_on()) file_move_world(X, Y);
}

void mmovet(double X, double Y) {
    device::record("mmovet", {X, Y});
    if (device::screen_on()) device::dmovet(X, Y);
    if (device::file_on()) file_move_world(X, Y);
}

void mmovea(int IX, int IY) {
    device::record("mmovea", {double(IX), double(IY)});
    move_or_draw(device::fraction(IX), device::fraction(IY), 3);
}

void mdrawa(int IX, int IY) {
    device::record("mdrawa", {double(IX), double(IY)});
    move_or_draw(device::fraction(IX), device::fraction(IY), 2);
}

void mmovear(double X, double Y) {
    device::record("mmovear", {X, Y});
    move_or_draw(X / 100, Y / 100, 3);
}

void mdrawar(double X, double Y) {
    device::record("mdrawar", {X, Y});
    move_or_draw(X / 100, Y / 100, 2);
}

}  // namespace bostra
