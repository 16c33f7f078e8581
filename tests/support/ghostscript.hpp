// Test support: PostScript files checked by rendering them with Ghostscript, never by their
// text alone. gs must be installed (Debian package ghostscript).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct GsRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Interprets FILE on the nullpage device (every operator runs, nothing is drawn).
GsRun gs_nullpage(const std::string& file);

// The bounding box of what FILE marks on its page, in points, as gs's bbox device finds it
// (the high-resolution box); empty when gs fails or marks nothing.
struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
std::optional<Box> gs_bbox(const std::string& file);

// A page rendered to 8-bit RGB.
struct Page {
    int width = 0;   // pixels
    int height = 0;
    double dpi = 72;
    std::vector<unsigned char> rgb;  // row by row from the top
    // The colour of the pixel at (x, y) points from the bottom left of the page.
    std::array<int, 3> at(double x, double y) const;
    // The colour of pixel (px, py), counted from the top left.
    std::array<int, 3> pixel(int px, int py) const;
};

// Renders FILE on a page of WIDTH by HEIGHT points at DPI with the png16m device and reads the
// image back; an empty page (width 0) when gs fails, with its messages in *ERR.
Page gs_render(const std::string& file, int width = 650, int height = 800, int dpi = 72, std::string* err = nullptr);

// A PNG file read to 8-bit RGB (dpi left at 72); an empty page (width 0) when it cannot be read,
// with the reason in *ERR.
Page read_png(const std::string& file, std::string* err = nullptr);

}  // namespace test
