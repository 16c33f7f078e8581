// decrip: one menu appended to the menu table from its staged items; the table's check.
#include <string>

#include "bostra/display/independ/window_blocks.hpp"
#include "bostra/display/window/menu_table.hpp"
#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/format.hpp"

namespace bostra {

// NTOTAL keeps its old value until the end, as the offset of the new items. After menu 1 with 7
// items, menu 2 starts at entry 8; its 13 items bring NTOTAL to 20.
void decrip(int N) {
    auto& m = cmenu;
    m.NMENU += 1;
    m.MENUS(1, m.NMENU) = N;
    m.MENUS(2, m.NMENU) = 2;
    m.IFIRST(m.NMENU) = m.NTOTAL + 1;
    // A first entry of 0 makes menu_items report no items for the number after the last menu.
    m.IFIRST(m.NMENU + 1) = 0;
    for (int i = 1; i <= N; ++i) {
        m.ILEN(m.NTOTAL + i) = ffld::lenstr(m.STAGE(i).view(), 10);
        m.ITEM(m.NTOTAL + i) = m.STAGE(i);
    }
    m.NTOTAL += N;
}

void menu_table_check() {
    // Exactly 99 menus and 500 items still pass silently.
    if (cmenu.NMENU <= 99 && cmenu.NTOTAL <= 500) return;
    ffld::ffldou(166, 2, " TOO MANY PRE-DEFINED MENUS OR MENU ITEMS!");
    ffld::ffldou(0, 5,
                 " NUMBER OF MENUS = " + rt::fmt::I(cmenu.NMENU, 4) + ", NUMBER OF ENTRIES = " +
                     rt::fmt::I(cmenu.NTOTAL, 4));
    ffld::ffldou(0, 5, " MAX PRE-DEFINED MENUS = 100, MAX ENTRIES = 500");
}

}  // namespace bostra
