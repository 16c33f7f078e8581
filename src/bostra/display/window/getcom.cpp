// getcom: a command line assembled from keys and clicks in the menu window; getzoom: a zoom
// rectangle from two clicks or from the current line.
#include <algorithm>
#include <array>
#include <string_view>

#include "bostra/display/independ/iwindo.hpp"
#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/independ/plot.hpp"
#include "bostra/display/window/window.hpp"
#include "ffld/card.hpp"
#include "ffld/cards.hpp"
#include "ffld/messages.hpp"
#include "ffld/readers.hpp"
#include "graph_interf/xg.hpp"

namespace bostra {

namespace {

constexpr char kReturn = 13;
constexpr char kButton1 = 'g';

constexpr std::array<std::string_view, 3> kFixed = {"HELP", "HIST", "END"};
constexpr std::array<std::string_view, 3> kFixedText = {"?  ", "H  ", "END"};
constexpr std::array<std::string_view, 2> kScroll = {" UP", "DOWN"};

// A pixel position in window percentages, through single precision.
std::array<double, 2> percent(const std::array<int, 2>& pos) {
    return {static_cast<double>(static_cast<float>(100.0 * pos[0] / wsize.WSIZE)),
            static_cast<double>(static_cast<float>(100.0 * pos[1] / wsize.WSIZE))};
}

bool inside(int X1, int Y1, int X2, int Y2, const std::array<double, 2>& p) {
    int out = 1;
    point1(X1, Y1, X2, Y2, p, out);
    return out == 0;
}

// Appends C to the command line; a key beyond its 80 columns is not stored.
void append(char C) {
    if (cinput.LLEN(1) >= 80) return;
    cinput.LLEN(1) += 1;
    cinput.LINE(1)(static_cast<std::size_t>(cinput.LLEN(1))) = C;
}

void append(std::string_view S) {
    for (char c : S) append(c);
}

// The choice I of menu MENU drawn in the look RAISED (2 normal, 1 highlighted).
void draw_choice(int MENU, int d, int I, int RAISED) {
    if (I < 2 || I > menu_items(MENU)) return;
    const int k = cmenu.IFIRST(MENU) + I - 1;
    const int L = std::clamp(cmenu.ILEN(k), 1, 10);
    menubox(0, 2, d + I - 1, 1, cmenu.ITEM(k).view().substr(0, static_cast<std::size_t>(L)), RAISED);
}

// Hands the finished line over: it moves to line 2, the older lines down.
void finish() {
    auto& in = cinput;
    const int L = in.LLEN(1);
    if (L > 6 && in.LINE(1)(static_cast<std::size_t>(L)) == ',') {
        in.LINE(1)(static_cast<std::size_t>(L)) = ' ';
        in.LLEN(1) = L - 1;
    }
    const bool draw = cbuftext.NSHOWN == 3;
    for (int k = 4; k >= 2; --k) {
        in.LINE(k) = in.LINE(k - 1);
        in.LLEN(k) = in.LLEN(k - 1);
        for (int c = std::clamp(in.LLEN(k), 0, 80) + 1; c <= 80; ++c) in.LINE(k)(static_cast<std::size_t>(c)) = ' ';
        if (draw) viewline(k, in.LINE(k).view());
    }
    for (std::size_t c = 7; c <= 80; ++c) in.LINE(1)(c) = ' ';
    in.LLEN(1) = 6;
    if (draw) {
        viewline(1, in.LINE(1).view());
    } else {
        cbuftext.NSHOWN = 3;
        redraws();
    }
    xg::xgflush();
}

}  // namespace

void getcom(int MENU, int& PICK) {
    int kind = 0;
    char key = 0;
    std::array<int, 2> pos{0, 0};
    if (!menu_mode()) {
        // Holds the last picture until a key or a click.
        mlocat(kind, key, pos);
        PICK = 0;
        return;
    }
    const int n = MENU != 0 ? menu_items(MENU) : 0;
    const int d = menu_depth();
    for (;;) {
        mlocat(kind, key, pos);
        if (kind == 1) {
            if (key == kReturn) break;
            if (key == '\\') {
                cinput.LINE(1)(static_cast<std::size_t>(std::clamp(cinput.LLEN(1), 1, 80))) = ' ';
                viewline(1, cinput.LINE(1).view());
                if (cinput.LLEN(1) > 6) cinput.LLEN(1) -= 1;
                continue;
            }
            append(key);
            viewline(1, cinput.LINE(1).view());
            continue;
        }

        const auto p = percent(pos);
        int hit = 0;  // 0 none, else the pick
        for (int i = 2; i <= n && hit == 0; ++i)
            if (inside(115, (86 - 3 * d) - 3 * (i - 1), 128, (89 - 3 * d) - 3 * (i - 1), p)) hit = i;
        for (int i = 1; i <= 3 && hit == 0; ++i) {
            if (!inside(104, 86 - 3 * i, 112, 89 - 3 * i, p)) continue;
            hit = -i;
            menubox(1, 1, i, 2, kFixed[static_cast<std::size_t>(i - 1)], -2);
        }
        if (hit == 0) {
            bool scrolled = false;
            for (int i = 1; i <= 2 && !scrolled; ++i) {
                if (!inside(105, 71 - 3 * i, 111, 74 - 3 * i, p)) continue;
                const std::string_view text = kScroll[static_cast<std::size_t>(i - 1)];
                menubox(2, 1, 5 + i, 3, text, -2);
                if (i == 1)
                    scrollup();
                else
                    scrolldo();
                menubox(2, 1, 5 + i, 3, text, -1);
                scrolled = true;
            }
            if (scrolled) continue;
            PICK = 0;
            if (key == kButton1) break;
            continue;
        }

        PICK = hit;
        if (iwindo.IWIN(1) > 0) draw_choice(MENU, d, iwindo.IWIN(1), 2);
        iwindo.IWIN(1) = hit;
        if (hit > 0) {
            draw_choice(MENU, d, hit, 1);
            const int L = cinput.LLEN(1);
            if (L > 6 && cinput.LINE(1)(static_cast<std::size_t>(L)) != ',') append(',');
            const int k = cmenu.IFIRST(MENU) + hit - 1;
            append(cmenu.ITEM(k).view().substr(0, static_cast<std::size_t>(std::clamp(cmenu.ILEN(k), 0, 10))));
            append(',');
        } else {
            append(kFixedText[static_cast<std::size_t>(-hit - 1)]);
        }
        viewline(1, cinput.LINE(1).view());
        if (key == kButton1) break;
    }
    finish();
}

void getzoom(double& XMIN, double& YMIN, double& XMAX, double& YMAX, int& IZOOM) {
    // In COMMAND mode the corners are the card's: ZOOM,XMIN,YMIN,XMAX,YMAX as the reader took
    // them (fewer than four, or no card taken, are no window).
    if (!menu_mode()) {
        const ffld::Taken& card = ffld::taken();
        if (!ffld::card_declared() || card.given("ZOOM") < 4) {
            ffld::ffldou(0, 2, "ZOOMING PARAMETERS UNREADABLE");
            return;
        }
        XMIN = card.real("ZOOM", 1);
        YMIN = card.real("ZOOM", 2);
        XMAX = card.real("ZOOM", 3);
        YMAX = card.real("ZOOM", 4);
        IZOOM = 1;
        return;
    }
    std::array<std::array<double, 2>, 2> w{};
    std::array<int, 2> pos{0, 0};
    for (auto& corner : w) {
        int kind = 0;
        char key = 0;
        // A key keeps the position of the event before.
        mlocat(kind, key, pos);
        for (int c = 0; c < 2; ++c) {
            const double off = c == 0 ? iscaler.XOFF : iscaler.YOFF;
            corner[static_cast<std::size_t>(c)] =
                static_cast<double>(static_cast<float>((pos[static_cast<std::size_t>(c)] - off) / iscaler.SCALE));
        }
    }
    XMIN = std::min(w[0][0], w[1][0]);
    XMAX = std::max(w[0][0], w[1][0]);
    YMIN = std::min(w[0][1], w[1][1]);
    YMAX = std::max(w[0][1], w[1][1]);
    IZOOM = 1;
}

}  // namespace bostra
