// wfont, wtext: fonts and text of the PostScript file.
#include <string>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"

namespace bostra {

void wfont(int IFONT) {
    wflush();
    if (IFONT == 1) wrecord(" /Times-Roman findfont 12 scalefont setfont ");
    if (IFONT == 2 || IFONT == 3) wrecord(" /Times-Roman findfont 15 scalefont setfont ");
}

void wtext(std::string_view TEXT, int N) {
    // Parentheses and backslashes are escaped, so that any text is a PostScript string.
    std::string s;
    for (int i = 0; i < N; ++i) {
        const char c = static_cast<std::size_t>(i) < TEXT.size() ? TEXT[static_cast<std::size_t>(i)] : ' ';
        if (c == '(' || c == ')' || c == '\\') s += '\\';
        s += c;
    }
    if (claser.IDEV(4) == 1)
        wrecord("  90 rotate (" + s + ") show stroke -90 rotate");
    else
        wrecord("  (" + s + ") show");
}

}  // namespace bostra
