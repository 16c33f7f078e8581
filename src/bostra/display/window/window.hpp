// The menu window of bostra (MENU mode): the command area with its command line and message
// lines, the column of menu buttons with the path of menu headings, the assembly of a command
// line from keys and clicks, the picking of elements and generator nodes, the plot stamp, and
// the services through which the command input and the plot layer reach them.
//
// Window coordinates are whole percentages of the drawing size: x from 0 to 133, y from 0 at
// the bottom to 100 at the top.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/farray.hpp"
#include "runtime/ftext.hpp"

namespace bostra {

// ---- Menu window (drawing) ----

// Draws the whole window once: background, command area, menu column, the four command
// lines, the program's mark.
void drwind();
// Shows menu MENU below the path of headings, with the fixed buttons; MENU 0 draws nothing.
// Only the heading is recorded while the input is not the terminal. A menu number outside
// the table shows no choices.
void drmenu(int MENU);
// One button of the menu column: COLUMN 1 or 2, ROW from 0 at the top, INSET narrowing it.
void menubox(int INSET, int COLUMN, int ROW, int COLOUR, std::string_view TEXT, int RAISED);
// Clears the rows the previous menu used below menu MENU.
void clmenu(int MENU);
// Draws line K (1 to 4) of the command area with TEXT (taken as 80 characters).
void viewline(int K, std::string_view TEXT);
// Shows the message lines one line further back, or forward, in the ring.
void scrollup();
void scrolldo();
// Shows the listing line TEXT(1..N) of a change the current card made in the command area
// (MENU mode at the terminal) and logs the change: the card as the reader took it (once, however
// many changes it made), or, for a change picked in the window, PICKED, the command line the
// pick stands for with its values written whole (REFINE,12345), so that a replay of the log
// makes the same change. The listing line is never logged: its fields have fixed widths, and a
// value too wide for them shows as stars.
void scroll(int N, std::string_view TEXT, std::string_view PICKED = {});
// The program's mark, and the logo (which draws nothing).
void tradmark();
void logo();
// Keeps the word list of cmenu2: CREATE empties it; another word is added when absent and
// marked with '#' in character 9 for FLAG 1 (a blank for FLAG 0).
void upmenu(std::string_view WORD, int FLAG);

// The depth of the current menu level (1 the main menu), from the command-log indent.
int menu_depth();
// The number of items of menu MENU, heading included; 0 for a menu outside the table.
int menu_items(int MENU);

// ---- Command assembly and picking ----

// MENU mode: assembles one command line from keys and clicks while menu MENU is shown and
// hands it over in line 2 of the command area; PICK the last button hit (item number, -1
// HELP, -2 HIST, -3 END, 0 none). COMMAND mode: waits for one key or click.
void getcom(int MENU, int& PICK);
// A zoom rectangle in world coordinates: two clicks (MENU mode) or the four numbers after
// ZOOM on the current line (COMMAND mode). IZOOM = 1 when one was obtained.
void getzoom(double& XMIN, double& YMIN, double& XMAX, double& YMAX, int& IZOOM);
// Picks up to 50 elements into LIST (LIST(1) the count, LIST(2..51) the elements).
void vinq01(rt::fvec<int> LIST);
// Picks one element; a son is replaced by the father of its family. 0 when none.
void vinq02(int& NEL);
// Picks an order 1 to 8 in the order legend of the mesh plot, then elements as vinq01.
void vinq03(rt::fvec<int> LIST, int& ICHOICE);
// Picks two generator nodes and returns their grid indices (I1, J1) and (I2, J2).
void vinq04(int& I1, int& I2, int& J1, int& J2);
// P against the rectangle with the corners (X1, Y1), (X2, Y2): OUT 0 inside, 1 outside or on
// the border. points does the same for an integer point in integer arithmetic.
void point1(int X1, int Y1, int X2, int Y2, const std::array<double, 2>& P, int& OUT);
void points(int X1, int Y1, int X2, int Y2, const std::array<int, 2>& P, int& OUT);
// P against a polygon: N = 4 the corners V(1..2, 1..4); otherwise the corners and mid-side
// points V(1..2, 1..8), taken corner 1, mid-side 1, corner 2, ... IN 1 inside or on the
// border, 0 outside.
void point2(rt::fmat<const double> V, const std::array<double, 2>& P, int N, int& IN);
// IN 1 when FLAG is 0, else whether (X, Y) lies in the rectangle XMIN..XMAX, YMIN..YMAX.
void viewp(double X, double Y, double XMIN, double XMAX, double YMIN, double YMAX, int FLAG, int& IN);

// ---- Plot stamp ----

// The user name of the stamp, read at the first stamp that finds UNAME set and kept for the
// run.
struct Cident {
    int IREAD = 0;  // 1 once the user name was read
    rt::FText<16> UNAME;
};
inline Cident cident;

// Draws the stamp of a plot heading at (20, 90): the local date, the user name (UNAME) and
// the host name, 12 characters each.
void identify();

// ---- Services for the command input ----

// Shows a help topic: a stub that writes "IN FAKE XGHELP" and waits for the user.
void xghelp(std::string_view TOPIC, int N);
// The text of the finished command line (line 2 of the command area after its prompt).
std::string typed_line();
// Shows one message of kind KIND (0..6) in line 2 of the command area (the older ones move
// down) and adds it to the ring; EVALUATING marks the command line with '%'.
void window_message(int KIND, std::string_view TEXT, bool EVALUATING);
// Adds one line (up to 72 characters) to the message ring.
void ring_add(std::string_view TEXT);
// Marks and redraws lines 1 and 2 after a command line was logged.
void show_logged(bool EVALUATING);
// The first menu after menu AFTER whose first item is ITEM; 0 when there is none.
int menu_named(std::string_view ITEM, int AFTER);

// Hands the window routines to the command input and the plot layer, and the placeholder of
// the generator's node lookup where the generator has installed none.
void install_window_services();

}  // namespace bostra
