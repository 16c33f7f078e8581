// wvscte: a text on the screen.
#include <algorithm>
#include <array>

#include "graph_interf/xg.hpp"
#include "narvel/graphics/grint.hpp"

namespace narvel {

void wvscte(int IX, int IY, int /*ISIZE*/, std::string_view TEXT, int /*IANG*/, int NCH, int ICOL) {
    if (rastcom.MODE != kModeX11) return;
    xg::xgsetcol(ICOL);
    xg::xgsettl(IX, IY);
    // At most 99 characters, and never more than the text holds.
    const int n = std::clamp(NCH, 0, std::min(kMaxText, static_cast<int>(TEXT.size())));
    std::array<char, kMaxText + 1> buffer{};
    std::copy_n(TEXT.data(), n, buffer.data());
    buffer[static_cast<std::size_t>(n)] = '\0';
    xg::xgdrtxt(std::string_view(buffer.data(), static_cast<std::size_t>(n)), n);
}

}  // namespace narvel
