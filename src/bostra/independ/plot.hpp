// The device-independent plot layer: text, boxes, fonts and colours on the screen and the
// PostScript page. No plot device exists in this build yet, so every call does nothing.
#pragma once

#include <string_view>

namespace bostra {

void mtext(std::string_view TEXT, int N);
void mmovt(double X, double Y);
void mdrbox(double X1, double Y1, double X2, double Y2, int COLOUR);
void mfont(int F);
void mtcolor(int A, int B);
void dsave();

}  // namespace bostra
