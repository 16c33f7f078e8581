// wvpsdl and wvpspx: a line and a point, always black.
#include "narvel/graphics/psgr.hpp"

namespace narvel {

void wvpsdl(float X1, float Y1, float X2, float Y2, int /*ICOL*/) {
    wvpsout(X1, Y1, kPsNewPath);
    wvpsout(X2, Y2, kPsClose);
    wvpsout(0.0f, 0.0f, kPsStroke);
}

void wvpspx(float X, float Y, int /*ICOL*/) {
    wvpsout(X, Y, kPsNewPath);
    wvpsout(X, Y, kPsClose);
    wvpsout(0.0f, 0.0f, kPsStroke);
}

}  // namespace narvel
