// The picture of a model in space: its figures shaded in depth order, and its menu.
#include <cstdlib>

#include "ffld/messages.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// Runs the interactive view of a model: object3 resets the viewing state, lists the figures as
// pieces, scales and draws them, then loops over a menu until option 0. The dialogues draw no
// final picture themselves; they change shared blocks (the observer vector, the section plane, the
// hidden list, the scale), and the loop then relists and redraws from those blocks. A listing has
// to follow each such change, and scaling has to follow the listing, because it works from the
// extents of the listed pieces.
void object3_say(const char* line) { rt::term_write(rt::fmt::free(line)); }

// The variable is set before the call, so the returned value is defined even if ask_terminal
// stores nothing.
int ask_int(const char* what) {
    int v = 0;
    ask_terminal(what, v);
    return v;
}

// The hidden list holds only the entry 0 ("no block").
void show_all_blocks() {
    graphsp.LIST(1) = 0;
    gparams.NHIDDEN = 1;
}

// "SET NEW VECTOR NORMAL TO THE PROJECTION PLANE": the observer vector, read in user order.
// A zero vector has no direction and is refused: the previous one is kept.
void observer_dialogue() {
    auto& G = gtransf.G;
    object3_say("SET NEW VECTOR NORMAL TO THE PROJECTION PLANE");
    // G is held in frame order (y, z, x), so words 3, 1, 2 print as the user's x, y, z. An
    // observer entered as 1, 2, 3 is stored as G = (2, 3, 1).
    rt::term_write(rt::fmt::free("ITS CURRENT COORDINATES ARE ", G(3), G(1), G(2)));
    double x = 0.0, y = 0.0, z = 0.0;
    ask_terminal("the vector normal to the projection plane", x, y, z);
    if (x == 0.0 && y == 0.0 && z == 0.0) {
        object3_say("THE VECTOR MUST NOT BE ZERO, THE PREVIOUS ONE IS KEPT");
    } else {
        G(3) = x;
        G(1) = y;
        G(2) = z;
    }
    // RMAT is derived from G and goes stale when G changes, so it is rebuilt here, before the menu
    // loop lists the pieces again. After a refused vector this only rebuilds the same rotation.
    cartobs();
}

// The cross-section: the extreme coordinates of the model, then the plane's normal and point.
void section_dialogue() {
    auto& g = gscale2.W;
    auto& XCL = cobject3.XCL;
    object3_say("THE EXTREME VALUES OF COORDINATES ");
    object3_say("ARE (IN ORIGINAL SYSTEM OXYZ) :");
    // The box holds minimum and maximum pairs in frame order y, z, x, so the user's x is the last
    // pair, at offsets 4 and 5.
    rt::term_write(rt::fmt::free("X - ", g(kGsBox + 4), g(kGsBox + 5)));
    rt::term_write(rt::fmt::free("Y - ", g(kGsBox), g(kGsBox + 1)));
    rt::term_write(rt::fmt::free("Z - ", g(kGsBox + 2), g(kGsBox + 3)));
    object3_say("SET COORDINATES OF A VECTOR");
    object3_say("NORMAL TO THE SECTION PLANE");
    ask_terminal("the vector normal to the section plane", g(kGsSection + 2), g(kGsSection),
                     g(kGsSection + 1));
    object3_say("SET COORDINATES OF A POINT");
    object3_say("BELONGING TO THE SECTION PLANE");
    ask_terminal("the point of the section plane", XCL(3), XCL(1), XCL(2));
    // The fourth word makes the plane pass through the point: d = -(a, b, c) . XCL, both in frame
    // order. Normal 0, 0, 2 and point 0, 0, 0.5 give b = 2, XCL(2) = 0.5 and d = -1. A zero normal
    // leaves all four words zero, which means no section.
    g(kGsSection + 3) = -(g(kGsSection) * XCL(1) + g(kGsSection + 1) * XCL(2) + g(kGsSection + 2) * XCL(3));
}

// The numbers of the blocks (of the figures, for a model of surfaces).
void numbers() {
    if (cgeom.MANDIM == 3)
        dpblno();
    else
        dptrno();
}

// "DISPLAY BLOCK NUMBERS ?": on 1 the picture is drawn with the numbers and the click awaited.
void numbers_on_request() {
    object3_say("DISPLAY BLOCK NUMBERS ? (0-NO/1-YES)");
    // Any answer other than 1 counts as no.
    if (ask_int("the answer to DISPLAY BLOCK NUMBERS ?") != 1) return;
    selwin();
    dpvistr(0);
    numbers();
    click_prompt();
}

// The number of blocks of a list of at most ROOM, asked until it fits.
int block_count(const char* prompt, int room, const char* too_many) {
    for (;;) {
        object3_say(prompt);
        const int n = ask_int("the number of blocks");
        // Zero is accepted and means an empty list of nicknames.
        if (n >= 0 && n <= room) return n;
        if (n < 0)
            object3_say("THE NUMBER OF BLOCKS MUST NOT BE NEGATIVE");
        else
            rt::term_write(rt::fmt::free(too_many, room));
    }
}

// Adds to the blocks already hidden, so repeated use accumulates until option 10 or keep_blocks
// resets the list. With only the entry 0 present, the room is 620 - 1 = 619.
void hide_blocks() {
    numbers_on_request();
    const int n = block_count("GIVE THE NUMBER OF BLOCKS TO MAKE INVISIBLE", kMaxHidden - gparams.NHIDDEN,
                              "TOO MANY BLOCKS: ROOM IS LEFT IN THE LIST FOR");
    object3_say("GIVE NICKNAMES OF BLOCKS TO MAKE INVISIBLE");
    for (int i = 1; i <= n; ++i) graphsp.LIST(++gparams.NHIDDEN) = ask_int("a nickname");
}

// Works by complement: the nicknames to keep are read into IGV, then the hidden list is rebuilt
// from every block not among them. Giving 0 blocks therefore hides them all.
void keep_blocks() {
    auto& IGV = cobject3.IGV;
    numbers_on_request();
    const int n = block_count("GIVE THE NUMBER OF BLOCKS TO STAY VISIBLE", kMaxVisible,
                              "TOO MANY BLOCKS: THE MOST THAT CAN STAY VISIBLE IS");
    object3_say("GIVE NICKNAMES OF BLOCKS TO STAY VISIBLE");
    for (int i = 1; i <= n; ++i) IGV(i) = ask_int("a nickname");
    // Only the first n entries are searched, so nicknames left in IGV by an earlier, longer answer
    // have no effect.
    auto visible = [&](int nick) {
        for (int i = 1; i <= n; ++i)
            if (IGV(i) == nick) return true;
        return false;
    };
    // Starting from the reset list lets a block hidden earlier reappear when it is named now.
    show_all_blocks();
    // A nickname is ten times the block's number plus 1 for the NRBTRIA blocks and plus 2 for the
    // NRBRECT blocks: number 3 gives 31 in this loop and 32 in the next.
    for (int l = 1; l <= cgeom.NRBTRIA; ++l)
        if (!visible(10 * l + 1)) graphsp.LIST(++gparams.NHIDDEN) = 10 * l + 1;
    for (int l = 1; l <= cgeom.NRBRECT; ++l)
        if (!visible(10 * l + 2)) graphsp.LIST(++gparams.NHIDDEN) = 10 * l + 2;
}

// The numbers shown must agree with the cases of the switch in object3, which also handles 7
// outside the switch.
void menu() {
    object3_say("SELECT OPTION :");
    object3_say("0 - EXIT");
    object3_say("1 - CHANGE THE POINT OF VIEW (WITH RESCALING)");
    object3_say("2 - CHANGE THE POINT OF VIEW (WITHOUT RESCALING)");
    object3_say("3 - CHANGE THE CENTRAL POINT OF THE IMAGE");
    object3_say("4 - RESCALE THE IMAGE");
    object3_say("5 - DRAW A CROSS-SECTION");
    object3_say("6 - DISPLAY THE WHOLE OBJECT");
    object3_say("7 - DISPLAY EDGES AND NUMBERS OF ALL BLOCKS");
    object3_say("8 - MAKE SOME BLOCKS INVISIBLE");
    object3_say("9 - MAKE ONLY FEW BLOCKS VISIBLE");
    object3_say("10 - MAKE ALL BLOCKS VISIBLE");
    object3_say("11 - CHANGE THE DEGREE OF COARSENESS FOR OVALS");
}

}  // namespace

void object3() {
    auto& g = gscale2.W;
    auto& st = cobject3;
    for (int k = 0; k < 4; ++k) g(kGsSection + k) = 0.0;
    show_all_blocks();
    // With this huge scale no piece is clipped, so the first listing covers the whole model and
    // its extents can set the real scale.
    g(kGsScale) = kUnscaled;
    g(kGsViewU) = 0.0;
    g(kGsViewV) = 0.0;
    // R, NRSUB and the step describe one setting and must agree: 2 to the power 2 is 4
    // subdivisions, and the step is 1 / 4.
    st.R = 2;
    gscale1.NRSUB = 4;
    g(kGsStep) = 0.25;
    gtransf.G(1) = gtransf.G(2) = gtransf.G(3) = 1.0;

    selwin();
    object3_say("...PLEASE WAIT, PREPARING IMAGE");
    object3_say("in object3, before cartobs");
    cartobs();
    object3_say("in object3, before lsvistr");
    lsvistr();
    object3_say("after lsvistr");
    ffld::pause_();
    scale_listed_picture();
    object3_say("in object3, before dpvistr");
    dpvistr(0);

    for (;;) {
        // A negative argument draws the axis tripod without a legend.
        dpborder(-1);
        // This closes the window, which is why selwin must reopen it below before anything is
        // drawn.
        click_prompt();
        menu();
        const int H = ask_int("the option");
        switch (H) {
            case 0: return;
            case 1:
                observer_dialogue();
                g(kGsScale) = kUnscaled;
                break;
            case 2: observer_dialogue(); break;
            case 3: centre_dialogue(); break;
            case 4: magnification_dialogue(); break;
            case 5: section_dialogue(); break;
            case 6:
                // The scale and the section are reset, but the hidden list is kept, so blocks made
                // invisible stay so.
                g(kGsScale) = kUnscaled;
                for (int k = 0; k < 4; ++k) g(kGsSection + k) = 0.0;
                break;
            case 8: hide_blocks(); break;
            case 9: keep_blocks(); break;
            case 10: show_all_blocks(); break;
            case 11: coarseness_dialogue(st.R); break;
            // Option 7 and unknown numbers change nothing here; an unknown number still leads to a
            // new listing and drawing.
            default: break;
        }

        object3_say("...PLEASE WAIT, PREPARING IMAGE");
        // Option 7 alters no viewing state, so it draws from the pieces already listed.
        if (H != 7) lsvistr();
        // These are the two options that set kUnscaled above. Drawing with that value would shrink
        // the picture to practically one point, so the scale is recomputed from the new listing
        // first.
        if (H == 1 || H == 6) scale_listed_picture();
        selwin();
        if (H == 7) {
            dpvistr(0);
            numbers();
            dpallcu();
        } else {
            object3_say("DISPLAY BLOCK NUMBERS ? (0-NO/1-YES)");
            dpvistr(ask_int("the answer to DISPLAY BLOCK NUMBERS ?"));
        }
    }
}

}  // namespace narvel
