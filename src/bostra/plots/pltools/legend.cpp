// flegen, legend: the legend list and its box right of the plot.
#include <string>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/pltools_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/plots/pltools/pltools.hpp"
#include "ffld/card.hpp"

namespace bostra {

void flegen(std::string_view TEXT, double VALUE) {
    auto& l = clegend;
    // The list holds 20 lines.
    if (l.NLEG >= 20) return;
    l.NLEG += 1;
    l.LEGTXT(l.NLEG) = TEXT.substr(0, TEXT.size() < 80 ? TEXT.size() : 80);
    l.LEGVAL(l.NLEG) = VALUE;
}

void legend() {
    auto& l = clegend;
    const int n = l.NLEG < 20 ? (l.NLEG > 0 ? l.NLEG : 0) : 20;
    colormap(0);
    const int c = machine.MACHINE == 1 ? -12 : -1;
    mdrbox(102, 5, 130, 60, c);
    mdrbox(102, 18, 130, 3 * n + 21, c);
    mfont(3);
    mtcolor(kColourBlack);
    for (int i = 1; i <= n; ++i) {
        int L = ffld::lenstr(l.LEGTXT(i).view(), 80);
        mmovt(105, 3 * (n - i) + 20);
        if (l.LEGVAL(i) != kNoLegendValue) {
            // The line and its number share 80 characters: the number keeps its 15.
            if (L > 65) L = 65;
            rt::Text80 number;
            fmt(number, 1.0, l.LEGVAL(i));
            const std::string line = std::string(l.LEGTXT(i).sub(1, static_cast<std::size_t>(L))) +
                                     std::string(number.sub(1, 15));
            mtext(line, L + 15);
        } else {
            mtext(l.LEGTXT(i).view(), L);
        }
    }
    credraw.NLEG = n;
    l.NLEG = 0;
}

}  // namespace bostra
