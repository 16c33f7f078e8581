// wvopps: opens the PostScript file and writes its prolog.
#include <string>

#include "ffld/cards.hpp"
#include "narvel/blocks/ask.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/reader.hpp"
#include "narvel/graphics/coltab.hpp"
#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/grint.hpp"
#include "narvel/graphics/psgr.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

// The word used in the announcement of the file.
constexpr std::string_view kLaserWord = "laser";

// The file's name: the word after LASER on the current card, as its level took it; "0" when
// the card has no LASER. A number or nothing after LASER names no file (blanks).
rt::FText<10> laser_name() {
    const ffld::Taken& t = ffld::taken();
    if (!t.has("LASER")) return rt::FText<10>("0");
    const ffld::Value& v = t.value("LASER");
    rt::FText<10> name(v.NUMBER ? std::string_view() : v.word.view());
    rt::term_write(" WVOPPS: " + std::string(kLaserWord) + " = " + name.str());
    return name;
}

void write_prolog(const rt::FText<10>& name) {
    auto& u = rt::units();
    const int unit = wvpost1.IUNIT;
    u.write_line(unit, "%!PS-Adobe-2.0 PostScript file, name " + name.str());
    // The page below the prolog's transform: the 10 by 8 inch drawing turned to landscape.
    u.write_line(unit, "%%BoundingBox: 50 30 626 750");
    u.write_line(unit, "0 setlinewidth");
    u.write_line(unit, "/n {newpath moveto} def");
    u.write_line(unit, "/c {lineto closepath} def");
    u.write_line(unit, "/m {moveto} def");
    u.write_line(unit, "/d {lineto} def");
    u.write_line(unit, "/f {setgray fill} def");
    u.write_line(unit, "/s {0 setgray stroke} def");
    u.write_line(unit, "/rf {setrgbcolor fill} def");
    u.write_line(unit, "/rs {setrgbcolor stroke} def");
    u.write_line(unit, "/gs {gsave} def");
    u.write_line(unit, "/gr {grestore} def");
    u.write_line(unit, "/fo { /Times-Roman findfont } def /sc { scalefont setfont } def");
    u.write_line(unit, "50 750 translate -90 rotate fo 12 sc newpath");
}

}  // namespace

void wvopps() {
    for (;;) {
        // A name that no file takes: the picture goes without its file.
        const rt::FText<10> name = laser_name_fits() ? laser_name() : rt::FText<10>("0");
        wvpost3.NAME = name;
        // "0": the card has no LASER, and the picture no file.
        if (name(1) == '0') break;
        // A LASER keyword with nothing after it, or with a number, names no file: the picture
        // goes without the file its card asked for, and the run will end with status 1.
        if (name.blank()) {
            rt::term_write(" THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= NAMES NO FILE");
            rt::term_write(card_place());
            rt::note_failure();
            break;
        }
        rt::OpenSpec spec;
        spec.path = std::string(name.trimmed());
        spec.status = rt::Status::new_;
        if (!rt::units().open(kPsUnit, spec)) {
            rt::term_write(" File " + name.str() + " exists !!");
            rt::term_write(" I will not overwrite it !!");
            // A script cannot choose again: its next card is an answer of its own. The picture
            // goes on without its file, and the run will end with status 1.
            if (!answer_typed()) {
                rt::term_write(" THE PICTURE IS DRAWN WITHOUT ITS FILE: LASER= TAKES THE NAME OF NO FILE IN THE FOLDER");
                refused_card();
                wvpost3.NAME = rt::FText<10>("0");
                break;
            }
            // The user chooses another name: the next card of the terminal (LASER=name, or a
            // card without LASER to give up the file: file_name_card); its end ends the run.
            rt::term_write(" ANOTHER NAME, LASER=name ?");
            int ierr = 0;
            for (;;) {
                ask_card(ierr, 25);
                if (ierr != 1 && ffld::take_card(file_name_card())) break;
                end_if_scripted();
            }
            continue;
        }
        wvpost1.IUNIT = kPsUnit;
        rt::term_write(" PostScript send to " + name.str());
        write_prolog(name);
        wvpost1.ICOLMD = cmono.MONO == 0 ? 1 : 0;
        wvpost1.NITEM = 0;
        break;
    }
    wvglob1.NPOST = 1;
}

}  // namespace narvel
