// The picture of a plane model: the lines of its curves, and its menu.
#include <algorithm>

#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/utilities.hpp"
#include "narvel/geometry/geom.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/geometry_picture.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/model_points.hpp"
#include "narvel/graphics/picture3d.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

void say(const char* line) { rt::term_write(rt::fmt::free(line)); }

// The box of the curves sampled at NRSUB + 1 points each: half extents and centre into
// gscale2 words 2, 3 and 5, 6. Without curves the box stays empty (+-1e30).
void curve_box() {
    const int NRSUB = gscale1.NRSUB;
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    for (int K = 1; K <= cgeom.NRCURVE; ++K)
        for (int j = 0; j <= NRSUB; ++j) {
            const modelpt::P3 X = modelpt::on_curve(K, static_cast<double>(j) / NRSUB);
            xmin = std::min(xmin, X[0]);
            xmax = std::max(xmax, X[0]);
            ymin = std::min(ymin, X[1]);
            ymax = std::max(ymax, X[1]);
        }
    auto& g = gscale2.W;
    g(kGsHalf) = (xmax - xmin) / 2.0;
    g(kGsHalf + 1) = (ymax - ymin) / 2.0;
    g(kGsCentre) = (xmax + xmin) / 2.0;
    g(kGsCentre + 1) = (ymax + ymin) / 2.0;
}

// Every curve as NRSUB segments. The curves take the colour of the eighth level; where the
// window kind gives the levels no colour (the background), they take the foreground's.
void draw_curves() {
    const int NRSUB = gscale1.NRSUB;
    int colour = coltab.W(kColLevels + 5);
    if (colour == coltab.W(kColBackground)) colour = coltab.W(kColForeground);
    for (int K = 1; K <= cgeom.NRCURVE; ++K) {
        double x0 = 0.0, y0 = 0.0;
        for (int j = 0; j <= NRSUB; ++j) {
            const modelpt::P3 X = modelpt::on_curve(K, static_cast<double>(j) / NRSUB);
            double x = 0.0, y = 0.0;
            picture_to_window(X[0], X[1], x, y);
            if (j > 0) drawline(x0, y0, x, y, colour);
            x0 = x;
            y0 = y;
        }
    }
}

}  // namespace

void object2() {
    auto& st = cobject2;
    auto& g = gscale2.W;
    st.R = 2;
    gscale1.NRSUB = 4;
    g(kGsStep) = 0.25;
    curve_box();
    scale_listed_picture();
    st.SCALE = g(kGsScale);
    st.VIEWU = g(kGsViewU);
    st.VIEWV = g(kGsViewV);

    for (;;) {
        selwin();
        draw_curves();
        click_prompt();
        say("SELECT OPTION :");
        say("0 - EXIT");
        say("1 - CHANGE THE DEGREE OF COARSENESS FOR OVALS");
        say("2 - CHANGE THE CENTRAL POINT OF THE IMAGE");
        say("3 - RESCALE THE IMAGE");
        say("4 - DISPLAY THE WHOLE OBJECT");
        int option = 0;
        ask_terminal("the option", option);
        switch (option) {
            case 0: return;
            case 1: coarseness_dialogue(st.R); break;
            case 2: centre_dialogue(); break;
            case 3: magnification_dialogue(); break;
            case 4:
                g(kGsScale) = st.SCALE;
                g(kGsViewU) = st.VIEWU;
                g(kGsViewV) = st.VIEWV;
                break;
            default: break;
        }
    }
}

}  // namespace narvel
