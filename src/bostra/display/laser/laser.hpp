// The PostScript writer: the file print/<name> of a plot with LASER=<name>. It reads the
// option, opens and starts the file, converts points to page units, gathers path points into
// short records, and writes fills, text, fonts, clipping and the end of the page.
//
// The page is used in landscape: a pixel point (px, py) is the page point
// (550 - py 550 / WSIZE, px 550 / WSIZE), a window-percentage point (x, y) the page point
// (550 (1 - y / 100), 550 x / 100); the file's prolog moves the origin to (50, 50) points.
//
// Path letters of the point buffer (outlsr), by the code it is handed: 0 (and 2, 6, 7, 8,
// 10 and above) m moveto; 1 d lineto; 3 c lineto closepath; 5 a the arrow macro; 4 n stroke
// what is drawn so far in black, new path, moveto (also a plain move once more than 500 calls
// passed since the last n). Code 9 flushes the buffer; a negative code -K flushes it and fills
// the current path with grey level K.
#pragma once

#include <string>
#include <string_view>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// The unit of the PostScript file.
inline constexpr int kLaserUnit = 70;
// The side of the page square that the plot window fills, in points (the 550 above).
inline constexpr double kPageSide = 550;

// Reads LASER=<name> from the current card: claser word 2 := 1 and word 5 := the name (lower
// case) when the field after LASER is a word. A name other than letters, digits, '.', '_' and
// '-' (or "." or one holding "..") is refused, and LASER with no word after it (nothing, an empty
// field, a number) names no file: either leaves the device off, says so with the card's place,
// and the run will end with status 1 (the picture is drawn without its file).
void inqlsr();
// The words that say a plot goes without the file its card asked for.
inline constexpr std::string_view kDrawnWithoutFile = "** THE PICTURE IS DRAWN WITHOUT ITS FILE";
// Opens print/<name> on unit 70 and writes the header; the rotated-text flag := 1. A file
// that cannot be opened is reported (naming it) and turns the device off for this plot.
void winitlsr();
// The point buffer: (X, Y) in page units with the path code ICODE (see above).
void outlsr(double X, double Y, int ICODE);
// World to page units through lscale (the points are page units already while its IPAGE is 1).
void wconv(double X, double Y, double& PX, double& PY);
// Writes what the buffer holds and, when points were buffered since, a stroke record.
void wflush();
// A move to the page point (PX, PY) into the buffer.
void wmovabs(double PX, double PY);
// A move or a draw to the world point (X, Y) into the buffer; a move to a point off the page
// (a negative page coordinate) also writes X and Y on the terminal.
void wmovea(double X, double Y);
void wdrawa(double X, double Y);
// The closed path through the N world points XY(1..2, 1..N), stroking the path before it.
void wpoly(rt::fmat<const double> XY, int N);
// The font record of font 1 (12 points) or 2 and 3 (15 points), after a flush.
void wfont(int IFONT);
// The first N characters of TEXT (blank-padded) as a text record at the current point.
void wtext(std::string_view TEXT, int N);
// Clips to the pixel rectangle (IX1, IY1)-(IX2, IY2) until wclipoff.
void wclipon(int IX1, int IY1, int IX2, int IY2);
void wclipoff();
// The last buffered points, a stroke and the end of the page.
void wend();
// Ends the file of the plot, when one is written: wend, the file closed, claser word 2 := 0.
void endlsr();
// One record of the PostScript file, written at once (nothing while no file is open).
void wrecord(std::string_view LINE);
// A direct move (LETTER 'm') or draw ('d') record at the page point (P1, P2), written at once.
void wdirect(double P1, double P2, char LETTER);

// X written with the edit descriptor FMT ("(f10.1)", "(e11.3)", "(i5)") and stripped of
// leading and trailing blanks: the rest in STR (blank-padded), its length in LEN.
void ftoa(double X, rt::Text80& STR, int& LEN, std::string_view FMT);
// The position of the last character of STR(1..N) that is neither blank nor NUL; 0 if none.
int ichrlen(std::string_view STR, int N);
// Advances K past blanks, at most to the length of STR plus 1.
void chrlbk(std::string_view STR, int& K);

}  // namespace bostra
