// selwin and the layout of the picture window.
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture3d.hpp"

namespace narvel {

namespace {

// The window that selwin asks for; openwind holds it within the screen.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

}  // namespace

void picture_layout(int W, int H) {
    gwind1.W(6) = W;
    gwind1.W(7) = H;
    auto& g = gwind2.W;
    g(1) = W;
    g(2) = H;
    const double M = 0.05 * H;
    g(3) = M;
    g(4) = W - 3.0 * M;
    g(5) = H - 2.0 * M;
}

void open_picture_window(int WIDTH, int HEIGHT) {
    auto& w = gwind1.W;
    w = {};
    w(3) = WIDTH;
    w(4) = HEIGHT;
    w(5) = kPictureWindow;
    openwind(kKindScreen, rt::fvec<int>(w.data(), 4), w(5));
    // Laid out for the viewport taken (600 wide on the X window), so that the axis tripod and
    // the legend in the right margin stay on the screen.
    picture_layout(w(3) - w(1), w(4) - w(2));
}

void selwin() {
    open_picture_window(kWidth, kHeight);
    setpost(1);
    clrwind(coltab.W(kColBackground));
}

}  // namespace narvel
