// The menu window: its fixed parts, the menu column with the path of headings, the command
// area's lines, the scrolling of the message ring and the listing lines of the commands.
#include <algorithm>
#include <string>

#include "bostra/display/independ/config_blocks.hpp"
#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/reader.hpp"
#include "ffld/units.hpp"

namespace bostra {

namespace {

// The program's mark, drawn at the top of the menu column.
constexpr std::string_view kMark = "  QORN  ";

bool colour_display() { return machine.MACHINE == 1; }

// The background colour code of the window: 12 on a colour display, 1 (white) on a
// monochrome one.
int background() { return colour_display() ? 12 : 1; }

// The item K of the table as a text of its own length (at least one character).
std::string_view item_text(int K) {
    const int L = std::clamp(cmenu.ILEN(K), 1, 10);
    return cmenu.ITEM(K).view().substr(0, static_cast<std::size_t>(L));
}

// Line K of the command area becomes TEXT from column FROM on, blank after it.
void set_from(int K, std::size_t from, std::string_view TEXT) {
    rt::Text80& line = cinput.LINE(K);
    for (std::size_t c = from; c <= 80; ++c) line(c) = ' ';
    line.put(from, TEXT);
}

// Shows the ring line K in line LINE of the command area.
void show_ring(int LINE, int K) { viewline(LINE, cbuftext.TEXT(K).view()); }

}  // namespace

int menu_depth() { return std::clamp((ffld::iodati.INDENT - 1) / 3 + 1, 1, 8); }

int menu_items(int MENU) {
    if (MENU < 1 || MENU > cmenu.NMENU || MENU > 1000) return 0;
    const int first = cmenu.IFIRST(MENU);
    if (first < 1) return 0;
    // Never past the end of the table.
    return std::clamp(cmenu.MENUS(1, MENU), 0, 1000 - first + 1);
}

void drwind() {
    colormap(0);
    mdrbox(0, 0, 133, 100, background());
    mdrbox(0, 2, 100, 17, 1);
    mdrbox(100, 2, kMenuWindowEdge, 100, -background());
    logo();
    mfont(4);
    for (int i = 1; i <= 4; ++i) {
        cinput.LINE(i) = "   -> ";
        cinput.LLEN(i) = 6;
        viewline(i, cinput.LINE(i).view());
    }
    tradmark();
}

void drmenu(int MENU) {
    if (MENU == 0) return;
    const int d = menu_depth();
    const int n = menu_items(MENU);
    if (n > 0) {
        const int first = cmenu.IFIRST(MENU);
        mstack.HEAD(d) = cmenu.ITEM(first);
        mstack.HLEN(d) = cmenu.ILEN(first);
    } else {
        // A menu outside the table has neither heading nor choices.
        mstack.HEAD(d).clear();
        mstack.HLEN(d) = 1;
    }
    if (ffld::cinout.IN != ffld::cinout.ITERM) return;

    iwindo.IWIN(1) = 0;
    iwindo.IWIN(4) = MENU;
    if (clmap.MAP != 0) colormap(0);
    // Column 2 is drawn on a cleared area, over the rows of the previous menu and of this one
    // and up to the window's edge: a label longer than its button reaches beyond the button,
    // and a shorter label in its place must not leave the old one's tail.
    const int rows = std::max(iwindo.IWIN(2), std::max(n, 1) + d);
    mdrbox(114, 89 - 3 * rows, kMenuWindowEdge, 89, -background());
    menubox(1, 1, 1, 2, "HELP", 1);
    menubox(1, 1, 2, 2, "HIST", 1);
    menubox(1, 1, 3, 2, "END", 1);
    menubox(2, 1, 6, 3, " UP", 1);
    menubox(2, 1, 7, 3, "DOWN", 1);
    menubox(0, 2, 0, 4, "OPTIONS", 1);
    for (int k = 1; k <= d; ++k) {
        const int L = std::clamp(mstack.HLEN(k), 1, 10);
        menubox(0, 2, k, 5, mstack.HEAD(k).view().substr(0, static_cast<std::size_t>(L)), 1);
    }
    clmenu(MENU);
    const int first = cmenu.IFIRST(n > 0 ? MENU : 1);
    for (int i = 2; i <= n; ++i) menubox(0, 2, d + i - 1, 1, item_text(first + i - 1), 2);
}

void menubox(int INSET, int COLUMN, int ROW, int COLOUR, std::string_view TEXT, int RAISED) {
    const int x1 = COLUMN == 1 ? 103 + INSET : 115 + INSET;
    const int x2 = COLUMN == 1 ? 113 - INSET : 128 - INSET;
    ddrbut(x1, 86 - 3 * ROW, x2, 89 - 3 * ROW, COLOUR, RAISED);
    mmovt(x1 + 1, 87 - 3 * ROW);
    // On a monochrome display a button that is not white is black, with white text.
    mtcolor(colour_display() || COLOUR == 1 ? kColourBlack : kColourWhite);
    mtext(TEXT, std::max(ffld::lenstr(TEXT, static_cast<int>(TEXT.size())), 1));
}

void clmenu(int MENU) {
    const int next = std::max(menu_items(MENU), 1) + menu_depth();
    const int old = iwindo.IWIN(2);
    if (next < old) mdrbox(114, 86 - 3 * old, kMenuWindowEdge, 90 - 3 * next, -background());
    iwindo.IWIN(2) = next;
}

void viewline(int K, std::string_view TEXT) {
    const std::string t = rt::fpad(TEXT, 80);
    const int L = ffld::lenstr(t, 80);
    const int y = 3 * K + 2;
    mfont(2);
    mdrbox(5, y - 1, 98, y + 2, -1);
    mtcolor(kColourBlack);
    mmovt(5, y);
    mtext(t, L);
}

void scrollup() {
    auto& b = cbuftext;
    b.TOP -= 1;
    if (b.TOP < b.NSHOWN) {
        if (b.WRAPPED != 1) {
            b.TOP = b.NSHOWN;
            return;
        }
        b.TOP = 100;
    }
    // Back round to the newest line: stay at the oldest line of the wrapped ring.
    if (b.TOP == b.LAST) b.TOP = b.LAST % 100 + 1;
    int shown = 0;
    for (int i = 1; i <= b.NSHOWN; ++i) {
        int k = b.TOP - i + 1;
        if (k <= 0) {
            if (b.WRAPPED != 1) break;
            k += 100;
        }
        show_ring(i + 1, k);
        ++shown;
    }
    if (shown == b.NSHOWN) b.SCROLLED = 1;
}

void scrolldo() {
    auto& b = cbuftext;
    // Forward through the ring, never beyond the newest line; on a wrapped ring the older
    // lines stand above the newest index and forward from line 100 is line 1.
    if (b.WRAPPED == 1) {
        if (b.TOP != b.LAST) b.TOP = b.TOP % 100 + 1;
    } else {
        b.TOP = std::min(b.TOP + 1, b.LAST);
    }
    int shown = 0;
    for (int i = 1; i <= b.NSHOWN; ++i) {
        int k = b.TOP - i + 1;
        if (b.WRAPPED == 1) {
            if (k <= 0) k += 100;
        } else if (k > b.LAST || k <= 0) {
            break;
        }
        show_ring(i + 1, k);
        ++shown;
    }
    if (shown == b.NSHOWN) b.SCROLLED = 1;
}

void scroll(int N, std::string_view TEXT, std::string_view PICKED) {
    // The listing line fills line 2 after its prompt: at most 74 characters.
    const int n = std::clamp(N, 0, 74);
    std::string text(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), static_cast<std::size_t>(n))));
    text.resize(static_cast<std::size_t>(n), ' ');
    if (menu_mode() && ffld::cinout.IN == ffld::cinout.ITERM) {
        auto& in = cinput;
        auto& b = cbuftext;
        if (b.SCROLLED == 1) {
            for (int i = 1; i <= 3; ++i) {
                int k = b.LAST - i + 1;
                if (k < 1) {
                    if (b.WRAPPED != 1) break;
                    k += 100;
                }
                show_ring(i + 1, k);
            }
            b.SCROLLED = 0;
        }
        for (int line = 4; line >= 3; --line) {
            in.LINE(line) = in.LINE(line - 1);
            in.LLEN(line) = in.LLEN(line - 1);
            set_from(line, static_cast<std::size_t>(std::clamp(in.LLEN(line), 0, 80)) + 1, "");
            viewline(line, in.LINE(line).view());
        }
        set_from(1, 7, "");
        viewline(1, in.LINE(1).view());
        in.LLEN(1) = 6;
        set_from(2, 7, text);
        in.LINE(2)(5) = '+';
        in.LLEN(2) = n + 6;
        viewline(2, in.LINE(2).view());
        ring_add(in.LINE(2).sub(1, 72));
    }
    if (PICKED.empty())
        ffld::log_card();
    else
        ffld::log_command(PICKED);
}

void tradmark() {
    mmovt(110, 95);
    mfont(3);
    mtcolor(kColourBlack);
    mtext(kMark, 8);
}

void logo() {}

void upmenu(std::string_view WORD, int FLAG) {
    auto& c = cmenu2;
    const rt::FText<10> word(WORD);
    if (word == "CREATE") {
        c.NWORD = 0;
        return;
    }
    // Character 9 of an entry holds its mark: entries are compared on their first 8.
    int k = 0;
    for (int i = 1; i <= c.NWORD; ++i)
        if (c.WORD(i).sub(1, 8) == word.sub(1, 8)) k = i;
    if (k == 0) {
        if (c.NWORD >= 20) return;  // the list is full
        k = ++c.NWORD;
        c.WORD(k) = word;
    }
    c.WORD(k)(9) = FLAG == 1 ? '#' : ' ';
}

}  // namespace bostra
