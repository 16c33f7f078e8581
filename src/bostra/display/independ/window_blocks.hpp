// Global data blocks of bostra's menu window that the shared command input reads and writes:
// the menu table, the command area of the window, the message ring and the repaint flag. (The
// interaction mode, cmode, is the data base's: database/dbase21/ceqsys.hpp.)
#pragma once

#include "bostra/database/dbase21/ceqsys.hpp"
#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// The menu window is 133 1/3 percent of its height wide: a box from the menu column to 134
// reaches the window's last pixel, which one to 133 leaves out.
inline constexpr int kMenuWindowEdge = 134;

// The menu table: items of all menus one after the other.
struct Cmenu {
    rt::Arr1<rt::FText<10>, 1000> ITEM;
    rt::Arr1<int, 1000> ILEN;
    rt::Arr1<int, 1000> IFIRST;  // first item of each menu; the entry after the last menu is 0
    rt::Arr2<int, 2, 1000> MENUS;
    int NTOTAL = 0;
    int NMENU = 0;
    rt::Arr1<rt::FText<10>, 15> STAGE;
};
inline Cmenu cmenu;

// The command area of the menu window: line 1 is the command line, lines 2 to 4 the newest
// messages. Each line starts with a 6-character prompt whose fifth character is a mark.
struct Cinput {
    rt::Arr1<int, 4> LLEN;
    rt::Arr1<int, 4> LPROMPT;
    rt::Arr1<rt::Text80, 4> LINE;
    Cinput() {
        for (int k = 1; k <= 4; ++k) {
            LLEN(k) = 6;
            LPROMPT(k) = 6;
            LINE(k) = "   -> ";
        }
    }
};
inline Cinput cinput;

// The message ring of the menu window.
struct Cbuftext {
    rt::Arr1<rt::FText<72>, 100> TEXT;
    int TOP = 0;       // ring line shown in line 2
    int LAST = 0;      // ring line written last
    int SCROLLED = 0;  // 1 while lines 2 to 4 show an older part of the ring (a repaint is due)
    int WRAPPED = 0;   // 1 once the ring has been filled and reused
    int NSHOWN = 3;    // number of message lines shown
};
inline Cbuftext cbuftext;

// The path of menu headings that led to the menu on the screen, one per menu depth.
struct Mstack {
    rt::Arr1<rt::FText<10>, 8> HEAD;
    rt::Arr1<int, 8> HLEN;
};
inline Mstack mstack;

// A small list of words kept by upmenu: the count and up to 20 words of 10 characters.
struct Cmenu2 {
    int NWORD = 0;
    rt::Arr1<rt::FText<10>, 20> WORD;
};
inline Cmenu2 cmenu2;

// 1 requests a repaint of the whole window.
struct Redraw2 {
    int IREDRAW = 0;
};
inline Redraw2 redraw2;

}  // namespace bostra
