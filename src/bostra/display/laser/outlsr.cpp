// outlsr: the point buffer of the PostScript file, with its flush (wflush) and page moves
// (wmovabs); wrecord, through which every record reaches the file.
#include <string>

#include "bostra/display/laser/laser_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// A page coordinate of a point record: one decimal, without blanks. A value too wide for ten
// characters is written in full (asterisks would break the file).
std::string outlsr_coordinate(double v) {
    rt::Text80 s;
    int len = 0;
    ftoa(v, s, len, "(f10.1)");
    if (s.sub(1, static_cast<std::size_t>(len)).find('*') != std::string_view::npos) ftoa(v, s, len, "(f40.1)");
    return std::string(s.sub(1, static_cast<std::size_t>(len)));
}

// The grey of fill code K with L levels: 1 - (K - 1) / (L - 1) in single precision. With
// fewer than two levels code 1 (and below) is white and every higher code black.
double outlsr_grey(int K, int L) {
    if (L < 2) return K <= 1 ? 1.0 : 0.0;
    return static_cast<double>(1.0F - static_cast<float>(K - 1) / static_cast<float>(L - 1));
}

}  // namespace

void wrecord(std::string_view LINE) {
    const int unit = wplotinf.IUNIT;
    if (unit != 0 && rt::units().is_open(unit)) rt::units().write_line(unit, LINE);
}

void outlsr(double X, double Y, int ICODE) {
    auto& b = clsrbuf;
    wplotinf.NCALL += 1;
    if (ICODE >= 0 && ICODE != 9) {
        b.IPEND = 1;
        char letter = 'm';
        if (ICODE == 1) letter = 'd';
        if (ICODE == 3) letter = 'c';
        if (ICODE == 5) letter = 'a';
        if (ICODE == 4 || (ICODE == 0 && wplotinf.NCALL > 500)) {
            letter = 'n';
            wplotinf.NCALL = 0;
        }
        b.NPT += 1;
        b.X(b.NPT) = X;
        b.Y(b.NPT) = Y;
        b.LETTER(b.NPT) = letter;
    }
    if (b.NPT == 4 || (b.NPT >= 1 && (ICODE == 9 || ICODE < 0))) {
        std::string rec;
        for (int k = 1; k <= b.NPT; ++k) {
            if (k > 1) rec += ' ';
            rec += outlsr_coordinate(b.X(k)) + ' ' + outlsr_coordinate(b.Y(k)) + ' ' + b.LETTER(k);
        }
        wrecord(rec);
        b.NPT = 0;
    }
    if (ICODE == 9 && b.IPEND == 1) {
        // A flush with another point (the end of a clip path) decides without a stroke.
        if (X == 0 && Y == 0) wrecord("0 setgray stroke");
        b.IPEND = 0;
    }
    if (ICODE < 0) {
        rt::Text80 s;
        int len = 0;
        ftoa(outlsr_grey(-ICODE, claser.IDEV(3)), s, len, "(f8.3)");
        wrecord(std::string(s.sub(1, static_cast<std::size_t>(len))) + " s" + std::string(19, ' '));
    }
}

void wflush() { outlsr(0, 0, 9); }

void wmovabs(double PX, double PY) { outlsr(PX, PY, 0); }

}  // namespace bostra
