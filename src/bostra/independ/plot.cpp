// The device-independent plot routines (no device exists in this build yet).
#include "bostra/independ/plot.hpp"

namespace bostra {

// With no device switched on there is nothing to draw on.
void mtext(std::string_view /*TEXT*/, int /*N*/) {}
void mmovt(double /*X*/, double /*Y*/) {}
void mdrbox(double /*X1*/, double /*Y1*/, double /*X2*/, double /*Y2*/, int /*COLOUR*/) {}
void mfont(int /*F*/) {}
void mtcolor(int /*A*/, int /*B*/) {}
void dsave() {}

}  // namespace bostra
