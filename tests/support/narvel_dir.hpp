// Test support: a narvel working directory with fresh reader and trace blocks, "files/debug"
// holding the given cards, and narvel's profile (with its card reader) installed (link
// narvel_blocks).
#pragma once

#include <string>

#include "ffld/narvel_cards.hpp"
#include "gutil/dbg.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/blocks/profile.hpp"
#include "narvel/blocks/reader.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"

namespace test {

struct NarvelDir : TempDir {
    explicit NarvelDir(const std::string& debug = "") {
        narvel::install_profile();
        ffld::narvel::iodati = {};
        ffld::narvel::iodatr = {};
        ffld::narvel::iodatc = {};
        narvel::cinout = {};
        ffld::narvel::cdebug = {};
        narvel::ccardfrom = {};
        gutil::cdbg = {};
        gutil::cdbg1 = {};
        write_file("files/debug", debug);
        narvel::initffld();
    }
    ~NarvelDir() {
        rt::units().close_all();
        gutil::cdbg = {};
        gutil::cdbg1 = {};
    }
};

}  // namespace test
