// winitlsr: opens the PostScript file of a plot and writes its prolog.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "bostra/display/laser/plot_blocks.hpp"
#include "bostra/display/laser/laser.hpp"
#include "ffld/messages.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

// The prolog after the first line: the thinnest line width and the macros n, c, arrow, a, s,
// m and d (they span the line breaks as written).
constexpr std::array<std::string_view, 9> kProlog = {
    " 0 setlinewidth /n {0 setgray stroke newpath ",
    "moveto} def ",
    "/c {lineto closepath } def",
    "/arrow {1 0 rlineto -1 0.5 rlineto 0 -1 rlineto",
    " 1 0.5 rlineto } def /a {  rotate dup",
    " scale arrow initmatrix } def",
    "/s { setgray fill newpath } def",
    "/m {moveto} def  /d {lineto} def  newpath",
    "50 50 translate newpath",
};

}  // namespace

void winitlsr() {
    wplotinf.IUNIT = kLaserUnit;
    claser.IDEV(4) = 1;
    const std::string path = "print/" + std::string(claser.NAME.trimmed());
    rt::OpenSpec spec;
    spec.path = path;
    spec.status = rt::Status::replace;
    if (std::string err; !rt::units().open(kLaserUnit, spec, &err)) {
        // No PostScript for this plot; the screen picture is drawn and the run goes on.
        claser.IDEV(2) = 0;
        std::error_code ec;
        ffld::file_failed(0, "** CANNOT WRITE THE PLOT FILE " + path +
                                 (std::filesystem::is_directory("print", ec) ? " (" + err + ")" : " (DOES THE FOLDER print EXIST?)"));
        return;
    }
    auto& u = rt::units();
    u.write_line(kLaserUnit, "%!vizra   file: " + claser.NAME.str());
    for (std::string_view line : kProlog) u.write_line(kLaserUnit, " " + std::string(line));
}

}  // namespace bostra
