// The solution surface picture: the entry with its top menu (graphem, graph) and one picture
// with its view menu (grsurfem, grsurf).
#include <string>

#include "ffld/messages.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "narvel/graphics/surface_picture.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "narvel/mesh_data/queries.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

void surface_driver_say(const char* line) { rt::term_write(rt::fmt::free(line)); }

int surface_driver_ask_int(const char* what) {
    int v = 0;
    ask_terminal(what, v);
    return v;
}

// A whole number from LO to HI: refused with a message (typed, asked again; from a script the
// run ends).
int ask_between(const char* prompt, const char* what, int lo, int hi, const char* refusal) {
    for (;;) {
        if (prompt != nullptr) surface_driver_say(prompt);
        const int v = surface_driver_ask_int(what);
        if (v >= lo && v <= hi) return v;
        rt::term_write(rt::fmt::free(refusal, lo, " TO", hi));
        answer_again();
    }
}

int ask_levels(const char* prompt) {
    return ask_between(prompt, "the number of levels", 0, kMaxSurfaceLevels,
                       "THE NUMBER OF LEVELS MUST BE FROM");
}

// The values of one picture.
struct Picture {
    bool scalar = false;
    int NUMLEV = 0;
    int ICOMP = 1;
    int R = 2;
};

// The pieces of the listed picture with its numbers: dpvisid writes each number as it draws
// the piece that carries it, and pieces drawn later at the same depth paint over it. In the
// picture of a plane mesh, where every piece has depth 0 and none hides another, the numbers
// are written once more over the finished picture.
void draw(int IDISP) {
    dpvisid(IDISP);
    const int NUMLEV = IDISP / 10, INUM = IDISP % 10;
    if (data_structure2D.NDIMEN != 2 || (INUM != 1 && INUM != 2)) return;
    const auto& m = graphmod;
    const int n = gparams.NPIECE < kMaxPieces ? gparams.NPIECE : kMaxPieces;
    for (int i = 1; i <= n; ++i) {
        const int k = m.IGTR(i);
        if (k < 1 || k > kMaxPieces) continue;
        const int NEL = m.IGTRCU(k) / 1000;
        const int number = INUM == 1 ? NEL : (NUMLEV == 0 ? m.IGTRNO(k) : 0);
        if (number == 0) continue;
        // The corners of the first triangle drawn for the piece, as dpvisid takes them.
        int slot = k;
        if (NUMLEV > 0) {
            if (m.IGTRNO(k) % 100 == 0) continue;
            slot = m.IGTRNO(k) / 100 + 1;
        }
        auto& g = gscale2.W;
        const auto& r = m.RGTR;
        for (int v = 1; v <= 3; ++v)
            picture_to_window(r(9 * slot - 9 + 3 * v - 2), r(9 * slot - 9 + 3 * v - 1), g(kGsScratch + 2 * v - 2),
                              g(kGsScratch + 2 * v - 1));
        write_piece_number(number);
    }
    flushx();
}

void list(const Picture& p) {
    if (p.scalar)
        lsvisids(p.NUMLEV);
    else
        lsvisidsem(p.NUMLEV, p.ICOMP);
}

// Scales and centres the listed picture; a listing without pieces, or whose pieces all lie on
// one point, has no extent to scale by, and the picture stays unscaled until one has.
void scale_if_listed() {
    const auto& g = gscale2.W;
    if (gparams.NPIECE > 0 && (g(kGsHalf) > 0.0 || g(kGsHalf + 1) > 0.0)) scale_listed_picture();
}

// "SET NEW VECTOR NORMAL TO THE PROJECTION PLANE": the observer vector in user order. A zero
// vector has no direction and is refused: the previous one is kept.
void surface_driver_observer_dialogue() {
    auto& G = gtransf.G;
    surface_driver_say("SET NEW VECTOR NORMAL TO THE PROJECTION PLANE");
    rt::term_write(rt::fmt::free("ITS CURRENT COORDINATES ARE ", G(3), G(1), G(2)));
    double x = 0.0, y = 0.0, z = 0.0;
    ask_terminal("the vector normal to the projection plane", x, y, z);
    if (x == 0.0 && y == 0.0 && z == 0.0) {
        surface_driver_say("THE VECTOR MUST NOT BE ZERO, THE PREVIOUS ONE IS KEPT");
    } else {
        G(3) = x;
        G(1) = y;
        G(2) = z;
    }
    cartobs();
}

// The frame position of the user's coordinate U (1 x, 2 y, 3 z): the cyclic order (y, z, x)
// of a mesh in space; a plane mesh is listed in the user's own order (trobs keeps it), so that a
// section of a plane picture cuts along the coordinate the user names.
int frame_index(int U) {
    if (data_structure2D.NDIMEN == 2) return U;
    return U == 1 ? 3 : U - 1;
}

void surface_driver_section_dialogue() {
    auto& g = gscale2.W;
    auto& XCL = cgrsurf.XCL;
    const int ix = frame_index(1), iy = frame_index(2), iz = frame_index(3);
    auto lo = [&](int i) { return g(kGsBox + 2 * (i - 1)); };
    auto hi = [&](int i) { return g(kGsBox + 2 * (i - 1) + 1); };
    surface_driver_say("THE EXTREME VALUES OF COORDINATES ");
    surface_driver_say("ARE (IN ORIGINAL SYSTEM OXYZ) :");
    rt::term_write(rt::fmt::free("X - ", lo(ix), hi(ix)));
    rt::term_write(rt::fmt::free("Y - ", lo(iy), hi(iy)));
    rt::term_write(rt::fmt::free("Z - ", lo(iz), hi(iz)));
    surface_driver_say("SET COORDINATES OF A VECTOR");
    surface_driver_say("NORMAL TO THE SECTION PLANE");
    ask_terminal("the vector normal to the section plane", g(kGsSection + ix - 1),
                     g(kGsSection + iy - 1), g(kGsSection + iz - 1));
    surface_driver_say("SET COORDINATES OF A POINT");
    surface_driver_say("BELONGING TO THE SECTION PLANE");
    ask_terminal("the point of the section plane", XCL(ix), XCL(iy), XCL(iz));
    g(kGsSection + 3) = -(g(kGsSection) * XCL(1) + g(kGsSection + 1) * XCL(2) + g(kGsSection + 2) * XCL(3));
}

// "DISPLAY ELEMENT NUMBERS ?": on 1 the picture is drawn with the element numbers and the
// click awaited.
void numbers_on_request(const Picture& p) {
    surface_driver_say("DISPLAY ELEMENT NUMBERS ? (0-NO/1-YES)");
    if (surface_driver_ask_int("the answer to DISPLAY ELEMENT NUMBERS ?") != 1) return;
    selwin();
    draw(10 * p.NUMLEV + 1);
    click_prompt();
}

void hide_elements(const Picture& p) {
    numbers_on_request(p);
    const int n = ask_between("GIVE THE NUMBER OF ELEMENTS TO MAKE INVISIBLE", "the number of elements", 0,
                              kMaxHidden - gparams.NHIDDEN, "THE HIDDEN LIST HOLDS 620: THE NUMBER MUST BE FROM");
    surface_driver_say("GIVE NICKNAMES OF ELEMENTS TO MAKE INVISIBLE");
    for (int i = 1; i <= n; ++i) graphsp.LIST(++gparams.NHIDDEN) = surface_driver_ask_int("an element number");
}

void keep_elements(const Picture& p) {
    auto& IGV = cgrsurf.IGV;
    numbers_on_request(p);
    surface_driver_say("GIVE THE NUMBER OF ELEMENTS TO STAY VISIBLE");
    int n = 0;
    for (;;) {
        n = surface_driver_ask_int("the number of elements");
        if (n <= kMaxStayVisible) break;
        rt::term_write(rt::fmt::free("AT MOST", kMaxStayVisible, " ELEMENTS CAN STAY VISIBLE, GIVE THE NUMBER AGAIN"));
    }
    surface_driver_say("GIVE THE ELEMENT NUMBERS TO STAY VISIBLE");
    for (int i = 1; i <= n; ++i) IGV(i) = surface_driver_ask_int("an element number");
    auto visible = [&](int nel) {
        for (int i = 1; i <= n; ++i)
            if (IGV(i) == nel) return true;
        return false;
    };
    gparams.NHIDDEN = 0;
    bool full = false;
    int NEL = 0;
    for (int k = 1; k <= data_structure2D.NRELES; ++k) {
        nelcon(NEL, NEL);
        if (visible(NEL)) continue;
        if (gparams.NHIDDEN >= kMaxHidden) {
            full = true;
            continue;
        }
        graphsp.LIST(++gparams.NHIDDEN) = NEL;
    }
    if (full)
        rt::term_write(rt::fmt::free("THE HIDDEN LIST HOLDS", kMaxHidden, " ELEMENTS: THE OTHERS STAY VISIBLE"));
}

void show_all_elements() {
    gparams.NHIDDEN = 0;
    graphsp.LIST(1) = 0;
}

void menu(const Picture& p) {
    surface_driver_say("SELECT OPTION :");
    surface_driver_say("0 - EXIT");
    surface_driver_say("1 - CHANGE THE POINT OF VIEW (WITH RESCALING)");
    surface_driver_say("2 - CHANGE THE POINT OF VIEW (WITHOUT RESCALING)");
    surface_driver_say("3 - CHANGE THE CENTRAL POINT OF THE IMAGE");
    surface_driver_say("4 - RESCALE THE IMAGE");
    surface_driver_say("5 - DRAW A CROSS-SECTION");
    surface_driver_say("6 - DISPLAY THE WHOLE OBJECT");
    surface_driver_say("7 - MAKE SOME ELEMENTS INVISIBLE");
    surface_driver_say("8 - LEAVE ONLY FEW ELEMENTS VISIBLE");
    surface_driver_say("9 - MAKE ALL ELEMENTS VISIBLE");
    surface_driver_say("10 - CHANGE THE DEGREE OF COARSENESS");
    if (p.NUMLEV > 0) surface_driver_say("11 - CHANGE THE NUMBER OF LEVELS FOR SOLUTION PLOT ");
}

// The colouring of the picture: by order, or by levels of a quantity.
void colour_dialogue(Picture& p) {
    surface_driver_say("DEFINE COLORS :");
    surface_driver_say("1-ORDER OF P-APPROXIMATION");
    surface_driver_say("2-SOLUTION VALUES");
    if (surface_driver_ask_int("the colouring") != 2) {
        p.NUMLEV = 0;
        return;
    }
    p.NUMLEV = ask_levels("GIVE THE NUMBER OF LEVELS FOR SOLUTION PLOT ");
    surface_driver_say("SPECIFY THE QUANTITY TO DISPLAY ");
    if (!p.scalar) {
        surface_driver_say("  FIRST  COMPONENT OF SOLUTION (real/imag)...+-1");
        surface_driver_say("  SECOND COMPONENT OF SOLUTION (real/imag)...+-2");
        surface_driver_say("  LAGRANGE MULTIPLIER VALUES   (real/imag)...+-3");
        csoldis.ISOLFLAG = 1;
        p.ICOMP = surface_driver_ask_int("the quantity");
        return;
    }
    surface_driver_say("  FIRST  COMPONENT OF SOLUTION.............1");
    surface_driver_say("  SECOND COMPONENT OF SOLUTION.............2");
    surface_driver_say("  FIRST  COMPONENT OF EXACT SOLUTION.......6");
    surface_driver_say("  SECOND COMPONENT OF EXACT SOLUTION.......7");
    csoldis.ISOLFLAG = surface_driver_ask_int("the quantity");
    const int MAXEQNS = data_structure2D.MAXEQNS;
    if (csoldis.ISOLFLAG - 5 > MAXEQNS) {
        surface_driver_say("GRSURF: WARNING!!!");
        surface_driver_say("ISOLFLAG greater then MAXEQNS-5");
        rt::term_write(rt::fmt::free("MAXEQNS,ISOLFLAG", MAXEQNS, csoldis.ISOLFLAG));
        ffld::pause_();
    }
}

void surface(bool scalar) {
    auto& g = gscale2.W;
    Picture p;
    p.scalar = scalar;

    // Start values: no section, no hidden element, unscaled, coarseness 2.
    for (int k = 0; k < 4; ++k) g(kGsSection + k) = 0.0;
    show_all_elements();
    g(kGsScale) = kUnscaled;
    g(kGsViewU) = 0.0;
    g(kGsViewV) = 0.0;
    gscale1.NRSUB = 4;
    g(kGsStep) = 0.25;
    const int NDIMEN = data_structure2D.NDIMEN;
    auto& G = gtransf.G;
    if (NDIMEN == 2) {
        // The user's (1e-7, 1e-7, 1): looking down on the plane.
        G(1) = 1e-7, G(2) = 1.0, G(3) = 1e-7;
    } else if (NDIMEN == 3) {
        G(1) = G(2) = G(3) = 1.0;
    } else {
        rt::term_write(rt::fmt::free("GRSURF: ERROR !! NDIMEN = ", NDIMEN));
        ffld::pause_();
    }

    colour_dialogue(p);

    surface_driver_say("...PLEASE WAIT, PREPARING IMAGE");
    cartobs();
    list(p);
    selwin();
    scale_if_listed();
    surface_driver_say("before dpvisid");
    draw(10 * p.NUMLEV + 1);

    for (;;) {
        dpborder(p.NUMLEV);
        click_prompt();
        menu(p);
        const int H = surface_driver_ask_int("the option");
        switch (H) {
            case 0: return;
            case 1:
                surface_driver_observer_dialogue();
                g(kGsScale) = kUnscaled;
                break;
            case 2: surface_driver_observer_dialogue(); break;
            case 3: centre_dialogue(); break;
            case 4: magnification_dialogue(); break;
            case 5: surface_driver_section_dialogue(); break;
            case 6:
                g(kGsScale) = kUnscaled;
                for (int k = 0; k < 4; ++k) g(kGsSection + k) = 0.0;
                break;
            case 7: hide_elements(p); break;
            case 8: keep_elements(p); break;
            case 9: show_all_elements(); break;
            case 10: coarseness_dialogue(p.R); break;
            case 11: p.NUMLEV = ask_levels("GIVE NEW NUMBER OF LEVELS FOR SOLUTION PLOT "); break;
            default: break;
        }

        surface_driver_say("...PLEASE WAIT, PREPARING IMAGE");
        list(p);
        // Scaled anew after 1 and 6, and whenever the picture has not been scaled yet.
        if (g(kGsScale) == kUnscaled) scale_if_listed();
        selwin();
        surface_driver_say("DISPLAY ELEMENT (1) OR NODES (2) NUMBERS ?");
        const int INUM = ask_between("(0-FOR NEITHER, NODES ONLY FOR p-APPROXIMATION", "the numbers to display", 0, 2,
                                     "THE ANSWER MUST BE FROM");
        draw(10 * p.NUMLEV + INUM);
    }
}

void entry(bool scalar) {
    surface_driver_say("PLEASE SELECT KIND OF WINDOW FOR GRAPHICS");
    surface_driver_say("1-Hardware, 2-B&W, 3-Gray16, 4-Gray256, 5-Color16, 6-Color256");
    const int KIND = surface_driver_ask_int("the kind of window");
    initwin(KIND);
    // The piece lists, for as long as the menu runs (also when the run stops inside).
    const GraphmodLists lists;
    for (;;) {
        rt::term_write(" ");
        surface_driver_say("GRAPH: SELECT:");
        surface_driver_say("       RETURN..............................0");
        surface_driver_say("       SURFACE GRAPHICS....................1");
        const int I = surface_driver_ask_int("the choice");
        if (I == 0) break;
        if (I == 1) surface(scalar);
    }
}

}  // namespace

void graphem() { entry(false); }
void graph() { entry(true); }
void grsurfem() { surface(false); }
void grsurf() { surface(true); }

}  // namespace narvel
