// The menu window's services to the command input (messages, the ring, the finished command
// line, the help stub) and their installation.
#include "bostra/display/window/window.hpp"

#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "ffld/services.hpp"
#include "runtime/halt.hpp"
#include "runtime/units.hpp"

namespace bostra {

void xghelp(std::string_view /*TOPIC*/, int /*N*/) {
    rt::term_write("IN FAKE XGHELP");
    rt::halt_go(" HELP - type go to continue, anything else ends the run");
}

// The first six columns of an input line hold its prefix, with the mark in column 5, so the text
// starts at column 7. A line of six columns or fewer gives an empty string.
std::string typed_line() {
    const int n = cinput.LLEN(2);
    return n > 6 ? std::string(cinput.LINE(2).sub(7, static_cast<std::size_t>(n))) : std::string();
}

// The ring has 100 slots counted from 1. After slot 100 the next entry overwrites slot 1, and
// WRAPPED then tells readers that the slots above LAST hold older lines. Text past 72 characters
// is dropped.
void ring_add(std::string_view TEXT) {
    auto& b = cbuftext;
    b.LAST += 1;
    if (b.LAST > 100) {
        b.LAST = 1;
        b.WRAPPED = 1;
    }
    b.TEXT(b.LAST) = TEXT.substr(0, TEXT.size() < 72 ? TEXT.size() : 72);
    b.TOP = b.LAST;
}

namespace {

char kind_mark(int kind) {
    static constexpr char marks[] = {'>', '!', '*', '+', '?', '#', '%'};
    return (kind >= 0 && kind <= 6) ? marks[kind] : '>';
}

}  // namespace

void window_message(int KIND, std::string_view TEXT, bool EVALUATING) {
    auto& in = cinput;
    auto& b = cbuftext;
    const int L = static_cast<int>(TEXT.size());
    mfont(2);
    mtcolor(kColourBlack);
    mdrbox(0, 2, 100, 17, 1);
    if (b.NSHOWN < 3) b.NSHOWN = 3;
    if (b.SCROLLED != 0) {
        if (b.NSHOWN > 3) redraw2.IREDRAW = 1;
        b.NSHOWN = 3;
        // Show the newest ring lines again (each ring line is the image of a whole line).
        int k = b.LAST;
        for (int line = 2; line <= 4; ++line) {
            if (k < 1) {
                if (!b.WRAPPED) break;
                k = 100;
            }
            viewline(line, b.TEXT(k).view());
            --k;
        }
        b.SCROLLED = 0;
    }
    // Must precede the shift, so that the changed mark moves up with the old line.
    if (KIND == 2 && in.LINE(2)(5) != '*') in.LINE(2)(5) = '!';
    for (int line = 4; line >= 3; --line) {
        in.LINE(line) = in.LINE(line - 1);
        in.LLEN(line) = in.LLEN(line - 1);
        for (int c = in.LLEN(line) + 1; c <= 80; ++c) in.LINE(line)(c) = ' ';
        viewline(line, in.LINE(line).view());
    }
    rt::Text80 l2 = in.LINE(2).sub(1, 6);
    l2.put(7, TEXT);
    l2(5) = kind_mark(KIND);
    in.LINE(2) = l2;
    in.LLEN(2) = L + 6 > 80 ? 80 : L + 6;
    viewline(2, in.LINE(2).view());
    rt::Text80 l1 = in.LINE(1).sub(1, 6);
    l1(5) = EVALUATING ? '%' : '>';
    in.LINE(1) = l1;
    in.LLEN(1) = 6;
    viewline(1, in.LINE(1).view());
    ring_add(in.LINE(2).sub(1, 72));
}

void show_logged(bool EVALUATING) {
    auto& in = cinput;
    // A line with nothing after its prefix keeps its mark.
    if (in.LLEN(2) > 6) in.LINE(2)(5) = '+';
    in.LINE(1)(5) = EVALUATING ? '%' : '>';
    viewline(1, in.LINE(1).view());
    viewline(2, in.LINE(2).view());
}

// Passing a result back as AFTER finds the next menu of the same name; 0 starts at the first menu,
// and a returned 0 means no match.
int menu_named(std::string_view ITEM, int AFTER) {
    for (int m = AFTER + 1; m >= 1 && m <= 1000 && cmenu.IFIRST(m) != 0; ++m) {
        const int first = cmenu.IFIRST(m);
        if (first >= 1 && first <= 1000 && cmenu.ITEM(first) == ITEM) return m;
    }
    return 0;
}

void install_window_services() {
    auto& w = ffld::window_services();
    w.menu_mode = menu_mode;
    w.getcom = getcom;
    w.typed_line = typed_line;
    w.drmenu = drmenu;
    w.message = window_message;
    w.ring_add = ring_add;
    w.show_logged = show_logged;
    w.menu_named = menu_named;
    w.xghelp = xghelp;
    w.dsave = dsave;
    auto& p = menu_window_services();
    p.drmenu = drmenu;
    p.getcom = getcom;
}

}  // namespace bostra
