// flushps: writes the buffered PostScript items.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/psgr.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The path letter of item codes 1 to 4.
constexpr std::string_view kPathLetters = "ndmc";

// A colour intensity as a fraction of the red of colour 0 (255 once the colours are set);
// held within 0..1, as the printer takes it, so that every field is a number.
double fraction(int value, int full) {
    const double f = static_cast<double>(value) / full;
    return std::clamp(f, 0.0, 1.0);
}

// Component word BASE + K of colour K; colours without print components are black.
int component(int base, int K) { return (K >= 0 && K < kPrintColours) ? coltab.W(base + K) : 0; }

// The line of item N, or an empty view for an item that writes nothing.
std::string_view item_line(int n, std::array<char, 64>& buf) {
    const int code = wvpost1.ICODE(n);
    const float x = wvpost2.XYPS(1, n);
    const float y = wvpost2.XYPS(2, n);
    int len = 0;
    switch (code) {
        case kPsNewPath:
        case kPsLineTo:
        case kPsMoveTo:
        case kPsClose:
            len = std::snprintf(buf.data(), buf.size(), "%8.1f%8.1f %c", static_cast<double>(x),
                                static_cast<double>(y), kPathLetters[static_cast<std::size_t>(code - 1)]);
            break;
        case kPsFill:
            if (wvpost1.ICOLMD == 1) {
                const int K = std::isfinite(x) && std::fabs(x) < 1e9f ? static_cast<int>(x) : -1;
                // Before any colours are set the red of colour 0 is 0: intensities are 0..255.
                const int full = coltab.W(kColRed) > 0 ? coltab.W(kColRed) : 255;
                len = std::snprintf(buf.data(), buf.size(), "%6.3f%6.3f%6.3f  rf", fraction(component(kColRed, K), full),
                                    fraction(component(kColGreen, K), full), fraction(component(kColBlue, K), full));
            } else if (wvpost1.ICOLMD == 0) {
                const double v = std::isfinite(x) ? std::clamp(static_cast<double>(x), -9.99, 99.99) : 0.0;
                len = std::snprintf(buf.data(), buf.size(), "%5.2f f", v);
            }
            break;
        case kPsStroke: len = std::snprintf(buf.data(), buf.size(), "  s"); break;
        case kPsClip: len = std::snprintf(buf.data(), buf.size(), "  clip "); break;
        case kPsFont: {
            const int s = std::isfinite(x) ? static_cast<int>(std::clamp(x, -99.0f, 999.0f)) : 0;
            len = std::snprintf(buf.data(), buf.size(), " fo%3d sc", s);
            break;
        }
        case kPsInitClip: len = std::snprintf(buf.data(), buf.size(), " initclip"); break;
        default: break;
    }
    if (len <= 0) return {};
    return std::string_view(buf.data(), std::min(static_cast<std::size_t>(len), buf.size() - 1));
}

}  // namespace

void flushps() {
    auto& b = wvpost1;
    if (b.IUNIT == 0) {
        b.NITEM = 0;
        return;
    }
    if (b.NITEM == 0) return;
    std::array<char, 64> buf{};
    for (int n = 1; n <= b.NITEM && n <= kPsItems; ++n) {
        const std::string_view line = item_line(n, buf);
        if (!line.empty()) rt::units().write_line(b.IUNIT, line);
    }
    b.NITEM = 0;
}

}  // namespace narvel
