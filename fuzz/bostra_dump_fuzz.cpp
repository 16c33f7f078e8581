// RECOVER's reader of SAVE dumps, in both forms. The first byte chooses: bit 0 the text form
// (UNFORM), bit 1 a patched dump rather than the input itself, bit 2 (patched) the refined
// data base rather than a fresh one. A patched dump is one that SAVE wrote in this process,
// changed by the input: groups of five bytes, three of an offset into the file and one of a
// byte that replaces the one there (bit 7 of the offset's high byte set: a whole item at the
// offset, in the file's form, becomes one of a few telling values); a final group of fewer
// bytes cuts the file there or appends them. Every file must be refused, or be taken whole as
// a data base that SAVE writes, whose dump RECOVER takes and SAVE writes again to the same
// bytes, and whose elements the data base's queries walk.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/restart/restart.hpp"
#include "bostra/database/restart/dump_fixture.hpp"
#include "support.hpp"
#include "support/bostra_mesh.hpp"

namespace {

struct References {
    bool made = false;
    std::string dump[2][2];  // [refined][text]
};
References& references() {
    static References r;  // made once per process
    return r;
}

bool save(const std::string& name, int form) {
    bostra::ciunfor.IUNFOR = form;
    return bostra::dumpout(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::icolu.ICOLU, name);
}

bool recover(const std::string& name, int form) {
    bostra::ciunfor.IUNFOR = form;
    return bostra::dumpin(bostra::cuold.UOLD.view(), bostra::cunew.UNEW.view(), bostra::icolu.ICOLU, name);
}

std::string read_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string s;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
}

// A fresh project with the fresh blocks of a data base.
void fresh_project() {
    fuzz::reset_blocks(fuzz::Program::bostra);
    bostra::ctime_ = {};
    bostra::cbuff1 = {};
    bostra::cbuff2 = {};
    bostra::ciunfor = {};
    bostra::ceqsys.MAXNREQNS = 4;
    test::parse_card("fz");
    ffld::opfil();
}

void make_references() {
    References& r = references();
    if (r.made) return;
    rt::TerminalRedirect term(fuzz::go_lines(8));
    for (int refined = 0; refined < 2; ++refined) {
        fuzz::run([&] {
            fresh_project();
            if (refined) {
                auto mesh = test::BostraMesh::lshape(1, {2, 2, 5, 7});
                mesh.hand_over();
                std::mt19937 rng(7);
                mesh.refine_randomly(rng, 10);
                for (int L = 1; L <= 400; ++L)
                    for (int c = 1; c <= 4; ++c) bostra::cuold.UOLD(L, c) = L * 0.25 - c, bostra::cunew.UNEW(L, c) = -L * c;
                bostra::ctime_.TIME = 1.5;
                bostra::ctime_.DT = 0.125;
            }
            for (int text = 0; text < 2; ++text) {
                if (!save("data/REF", text)) std::abort();
                r.dump[refined][text] = read_file("data/REF");
            }
        });
    }
    r.made = true;
}

// An item in the file's form at OFFSET: 8 bytes (unformatted) or 22 characters (text).
void put_item(std::string& file, std::size_t offset, bool text, double v) {
    if (text) {
        const std::string t = bostra::dump_e22(v);
        if (offset + t.size() <= file.size()) file.replace(offset, t.size(), t);
    } else if (offset + 8 <= file.size()) {
        std::memcpy(file.data() + offset, &v, 8);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::enter_workdir();
    make_references();
    const bool text = (data[0] & 1) != 0;
    std::string file;
    if ((data[0] & 2) == 0) {
        file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        file = references().dump[(data[0] & 4) != 0][text];
        static constexpr double kValues[] = {std::numeric_limits<double>::quiet_NaN(),
                                             std::numeric_limits<double>::infinity(),
                                             -1.0,
                                             0.0,
                                             32000.0,
                                             16777217.0,
                                             8001.0,
                                             7751.0,
                                             1e300};
        std::size_t i = 1;
        for (; i + 5 <= size; i += 5) {
            const std::size_t off = (data[i] | data[i + 1] << 8 | (data[i + 2] & 0x7F) << 16) % (file.size() + 1);
            if (data[i + 2] & 0x80)
                put_item(file, off, text, kValues[data[i + 3] % std::size(kValues)] * (data[i + 4] & 1 ? -1 : 1));
            else if (off < file.size())
                file[off] = static_cast<char>(data[i + 3]);
        }
        if (i < size) {
            if (data[i] & 1) file.append(reinterpret_cast<const char*>(data + i + 1), size - i - 1);
            else file.resize(file.size() * data[i] / 256);
        }
    }
    fuzz::write_file("data/DUMP", file);
    rt::TerminalRedirect term(fuzz::go_lines(8));
    fuzz::run([&] {
        fresh_project();
        const int form = text ? 1 : 0;
        const auto before = test::snapshot();
        if (!recover("data/DUMP", form)) {
            // Refused: nothing changed.
            if (!test::differences(*before, *test::snapshot()).empty()) std::abort();
            return;
        }
        // Taken: the data base is one that SAVE can write, whose dump reads back and saves
        // again to the same bytes; and its users can walk it.
        if (!save("data/AGAIN", form) || !recover("data/AGAIN", form) || !save("data/THIRD", form)) std::abort();
        if (read_file("data/AGAIN") != read_file("data/THIRD")) std::abort();
        int NEL = 0;
        rt::Arr1<int, 8> NEIG;
        rt::Arr2<double, 2, 9> XNOD;
        for (int k = 1; k <= bostra::cdata.NRELEM; ++k) {
            NEL = bostra::nelcon(NEL);
            int row = 0;
            bostra::findno(NEL, row);
            bostra::neigbr(NEL, NEIG);
            bostra::nodcor(NEL, XNOD.view());
        }
    });
    return 0;
}
