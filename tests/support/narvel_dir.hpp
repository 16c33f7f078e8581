// Test support: a narvel working directory with fresh reader and trace blocks, "files/debug"
// holding the given cards, and narvel's card reader installed (link narvel_driver).
#pragma once

#include <string>

#include "gutil/dbg.hpp"
#include "narvel/driver/blocks.hpp"
#include "narvel/driver/reader.hpp"
#include "runtime/profile.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"

namespace test {

struct NarvelDir : TempDir {
    explicit NarvelDir(const std::string& debug = "") {
        rt::program = rt::Program::narvel;
        narvel::iodati = {};
        narvel::iodatr = {};
        narvel::iodatc = {};
        narvel::cinout = {};
        narvel::cdebug = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        write_file("files/debug", debug);
        narvel::initffld();
        narvel::install_card_reader();
    }
    ~NarvelDir() {
        rt::units().close_all();
        rt::program = rt::Program::bostra;
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
};

}  // namespace test
