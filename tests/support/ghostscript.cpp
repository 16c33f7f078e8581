// Test support: runs Ghostscript on PostScript files and reads back what it rendered.
#include "support/ghostscript.hpp"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "support/run_program.hpp"

namespace test {

namespace {

// Runs gs in quiet batch mode and turns each outcome into a value: the raw run, a box parsed from
// its messages, or pixels. gs_render has gs write a PNG beside the input and passes it to
// read_png, whose top-down rows Page::pixel indexes; Page::at converts points to those indices
// first. A failed gs run gives an empty optional or a page of width 0.
const std::string kGs = "/usr/bin/gs";

GsRun gs(const std::vector<std::string>& args) {
    const RunResult r = run_program(kGs, "", args, 120);
    return GsRun{r.status, r.out, r.err};
}

}  // namespace

GsRun gs_nullpage(const std::string& file) {
    return gs({"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", file});
}

std::optional<Box> gs_bbox(const std::string& file) {
    const GsRun r = gs({"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", file});
    if (r.status != 0) return std::nullopt;
    std::smatch m;
    static const std::regex hires(R"(%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
    // The bbox device reports on standard error, so the box is sought there.
    if (!std::regex_search(r.err, m, hires)) return std::nullopt;
    Box b{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    if (b.x2 <= b.x1 || b.y2 <= b.y1) return std::nullopt;
    return b;
}

std::array<int, 3> Page::pixel(int px, int py) const {
    // No 8-bit channel can be -1, so a point off the page never matches a real colour.
    if (px < 0 || py < 0 || px >= width || py >= height) return {-1, -1, -1};
    const std::size_t k = 3 * (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px));
    return {rgb[k], rgb[k + 1], rgb[k + 2]};
}

std::array<int, 3> Page::at(double x, double y) const {
    const int px = static_cast<int>(std::floor(x * dpi / 72.0));
    // PostScript's y grows upwards, rows downwards: at 72 dpi and height 800, y = 0.5 is row 799.
    // floor keeps x = -0.5 off the page, where truncation would give column 0.
    const int py = height - 1 - static_cast<int>(std::floor(y * dpi / 72.0));
    return pixel(px, py);
}

Page gs_render(const std::string& file, int width, int height, int dpi, std::string* err) {
    const std::string png = file + ".png";
    // A picture left by an earlier run must not be read as this one's.
    std::filesystem::remove(png);
    const GsRun r = gs({"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r" + std::to_string(dpi),
                        "-dDEVICEWIDTHPOINTS=" + std::to_string(width), "-dDEVICEHEIGHTPOINTS=" + std::to_string(height),
                        "-dFIXEDMEDIA", "-sOutputFile=" + png, file});
    Page page;
    if (r.status != 0) {
        if (err) *err = r.out + r.err;
        return page;
    }
    page = read_png(png, err);
    page.dpi = dpi;
    return page;
}

Page read_png(const std::string& file, std::string* err) {
    Page page;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        if (err) *err = std::string("cannot read ") + file + ": " + image.message;
        return page;
    }
    // Set before PNG_IMAGE_SIZE, which depends on the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        if (err) *err = std::string("cannot decode ") + file + ": " + image.message;
        png_image_free(&image);
        return page;
    }
    page.width = static_cast<int>(image.width);
    page.height = static_cast<int>(image.height);
    page.rgb = std::move(rgb);
    return page;
}

}  // namespace test
