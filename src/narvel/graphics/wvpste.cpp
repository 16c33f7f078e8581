// wvpste: a PostScript text.
#include <algorithm>
#include <array>

#include "narvel/graphics/psgr.hpp"
#include "runtime/units.hpp"

namespace narvel {

void wvpste(float X, float Y, int ISIZE, std::string_view TEXT, int /*IANG*/, int NCH, int /*ICOL*/) {
    if (wvpost1.IUNIT == 0) return;
    wvpsout(X, Y, kPsMoveTo);
    wvpsout(ISIZE >= 16 ? 15.0f : 12.0f, 0.0f, kPsFont);
    flushps();
    // The string, with the characters that end or escape a PostScript string escaped.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(NCH, 0)), TEXT.size());
    std::array<char, 2 * 256> line{};
    std::size_t len = 0;
    auto& units = rt::units();
    units.write_line(wvpost1.IUNIT, " (");
    for (std::size_t k = 0; k < n; ++k) {
        const char c = TEXT[k];
        if (len + 2 > line.size()) {
            // A very long text continues on the next line (a line break inside the string).
            units.write_line(wvpost1.IUNIT, std::string_view(line.data(), len));
            len = 0;
        }
        if (c == '(' || c == ')' || c == '\\') line[len++] = '\\';
        line[len++] = c;
    }
    units.write_line(wvpost1.IUNIT, std::string_view(line.data(), len));
    units.write_line(wvpost1.IUNIT, ") show");
}

}  // namespace narvel
