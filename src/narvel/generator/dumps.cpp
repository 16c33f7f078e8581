// dumpsout, dumpsin: the whole mesh to and from "files/dump".
//
// The file is plain text, one write per line group: values separated by blanks, reals in their
// shortest exact form (so that a restore gives back the very values written), complex numbers
// as (re,im). A write longer than a line continues on the next lines; a read starts on a new
// line and ignores the rest of its last line. A free node slot is written with the type "none",
// a free element slot with "nonee"; both are restored with a blank type.
#include <complex>
#include <exception>
#include <string>
#include <string_view>

#include "ffld/readers.hpp"
#include "narvel/blocks/blocks.hpp"
#include "narvel/generator/generator.hpp"
#include "narvel/mesh_data/data_structure2D.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace narvel {

namespace {

constexpr const char* kDumpFile = "files/dump";
constexpr std::size_t kLineWidth = 80;

// Collects the values of one write and puts them on lines of at most kLineWidth characters
// (a single longer value gets a line of its own).
class Write {
public:
    explicit Write(int unit) : unit_(unit) {}
    ~Write() { flush(true); }
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

    Write& operator<<(std::string_view text) {
        if (line_.size() > 1 && line_.size() + 1 + text.size() > kLineWidth) flush(false);
        if (line_.size() > 1) line_ += ' ';
        line_ += text;
        return *this;
    }
    Write& operator<<(int v) { return *this << std::string_view(std::to_string(v)); }
    Write& operator<<(double v) { return *this << std::string_view(rt::fmt::real(v)); }
    Write& operator<<(std::complex<double> v) {
        return *this << std::string_view("(" + rt::fmt::real(v.real()) + "," + rt::fmt::real(v.imag()) + ")");
    }

private:
    void flush(bool last) {
        if (line_.size() > 1)
            rt::units().write_line(unit_, line_);
        else if (last)
            rt::units().write_line(unit_, "");  // a write with no values
        line_ = " ";
    }
    int unit_;
    std::string line_ = " ";
};

bool known_node_type(const rt::FText<4>& t) { return t == "vert" || t == "msid" || t == "mdlt" || t == "mdlq"; }
bool known_element_type(const rt::FText<5>& t) { return t == "trian" || t == "quadr"; }

// Asks for the numbering switch: 1 writes each slot's number before it.
int ask_iws(const char* which) {
    rt::term_write("*******************************");
    rt::term_write(std::string("OLD or NEW ") + which + ", IWS=0/1 !!!");
    rt::term_write("*******************************");
    int IWS = 0;
    ffld::readi("IWS", IWS);
    return IWS;
}

// The slots written for a chain head: up to the head, or all of them when none is free.
int slots_written(int head, int maxslots) { return head > 0 ? head : maxslots; }

[[noreturn]] void bad_dump(const std::string& what) {
    rt::fail_run(std::string(" dumpsin: ") + kDumpFile + ": " + std::string(rt::trim(what)));
}

// Reads one value group starting on a new line of the dump.
template <class... T>
void read_group(std::string_view what, T&... vals) {
    rt::read_or_stop(cinout.NDUMP, what, vals...);
}

// Skips the line of a write that held no values.
void read_empty_group(std::string_view what) {
    std::string line;
    const rt::IoStat st = rt::units().read_line(cinout.NDUMP, line);
    if (st == rt::IoStat::refused) rt::fail_read(cinout.NDUMP, what, rt::ReadResult{st, rt::units().refusal(cinout.NDUMP)});
    if (st != rt::IoStat::ok) rt::fail_read(cinout.NDUMP, what, rt::ReadResult{rt::IoStat::eof, "the file ends early"});
}

}  // namespace

void dumpsout() {
    auto& ds = data_structure2D;
    const int NDUMP = cinout.NDUMP;
    std::string err;
    if (!rt::units().open(NDUMP, rt::OpenSpec{.path = kDumpFile, .status = rt::Status::replace}, &err))
        rt::fail_run(" dumpsout: CANNOT OPEN " + std::string(kDumpFile) + ": " + err);
    {
        Write w(NDUMP);
        w << ds.NDIMEN << ds.NRELIS << ds.NRELES << ds.NRNODS << ds.NRFMT4S << ds.MAXNODS << ds.MAXELES << ds.MAXEQNS
          << ds.NREQNS << ds.NPNODS << ds.NPELES;
    }
    const int IWS = ask_iws("DUMPSOUT");

    const int nnodes = slots_written(ds.NPNODS, ds.MAXNODS);
    for (int n = 1; n <= nnodes; ++n) {
        const Node& node = ds.NODES(n);
        if (IWS == 1) Write(NDUMP) << n;
        const bool known = known_node_type(node.type);
        Write(NDUMP) << (known ? node.type.view() : std::string_view("none"));
        Write(NDUMP) << node.order;
        Write(NDUMP) << node.bcond;
        int NDOF = 0, NDOFG = 0;
        if (!known || !node_ndof(node.type.view(), node.order, NDOF, NDOFG)) NDOF = 0;
        if (NDOF > 0) {
            {
                Write w(NDUMP);
                for (int j = 1; j <= node.coord.cols(); ++j)
                    for (int i = 1; i <= node.coord.rows(); ++i) w << node.coord(i, j);
            }
            Write w(NDUMP);
            for (int j = 1; j <= node.zdofs.cols(); ++j)
                for (int k = 1; k <= node.zdofs.rows(); ++k) w << node.zdofs(k, j);
        }
    }
    const int nelems = slots_written(ds.NPELES, ds.MAXELES);
    for (int e = 1; e <= nelems; ++e) {
        const Element& el = ds.ELEMS(e);
        if (IWS == 1) Write(NDUMP) << e;
        Write w(NDUMP);
        w << (known_element_type(el.type) ? el.type.view() : std::string_view("nonee"));
        for (int i = 1; i <= 9; ++i) w << el.nodes(i);
        for (int i = 1; i <= 4; ++i) w << el.neig(i);
        w << el.bcond << el.nfather;
        for (int i = 1; i <= 4; ++i) w << el.sons(i);
        w << el.kindrf;
    }
    rt::units().close(NDUMP);
}

void dumpsin() {
    auto& ds = data_structure2D;
    const int NDUMP = cinout.NDUMP;
    const int IWS = ask_iws("DUMPSIN");
    std::string err;
    if (!rt::units().open(NDUMP, rt::OpenSpec{.path = kDumpFile, .status = rt::Status::old, .action = rt::Action::read},
                          &err))
        rt::fail_run(" dumpsin: CANNOT OPEN " + std::string(kDumpFile) + ": " + err);

    int NDIMEN = 0, NRELIS = 0, NRELES = 0, NRNODS = 0, NRFMT4S = 0, MAXNODS = 0, MAXELES = 0, MAXEQNS = 0,
        NREQNS = 0, NPNODS = 0, NPELES = 0;
    read_group("the header of the dump", NDIMEN, NRELIS, NRELES, NRNODS, NRFMT4S, MAXNODS, MAXELES, MAXEQNS, NREQNS,
               NPNODS, NPELES);
    if (ds.MAXELES < MAXELES) {
        rt::fail_run(rt::fmt::free("DUMPSIN: MAXELES TOO SMALL", ds.MAXELES, MAXELES));
    }
    if (ds.MAXNODS < MAXNODS) {
        rt::fail_run(rt::fmt::free("DUMPSIN: MAXNODS TOO SMALL", ds.MAXNODS, MAXNODS));
    }
    // A header that no mesh can have would make the restore write past the tables or allocate
    // without bound.
    if (NDIMEN < 1 || NDIMEN > 3) bad_dump(rt::fmt::free("NDIMEN =", NDIMEN, " (MUST BE 1 TO 3)"));
    if (MAXEQNS != 1 || NREQNS != 1) bad_dump("MAXEQNS and NREQNS must be 1");
    if (MAXNODS < 0 || MAXELES < 0 || NPNODS < 0 || NPNODS > MAXNODS || NPELES < 0 || NPELES > MAXELES)
        bad_dump(rt::fmt::free("FREE CHAIN HEADS OUTSIDE THE TABLES: NPNODS, MAXNODS, NPELES, MAXELES =", NPNODS,
                               MAXNODS, NPELES, MAXELES));

    ds.NODES = {};
    ds.ELEMS = {};
    allocds();
    ds.NDIMEN = NDIMEN;
    ds.NRELIS = NRELIS;
    ds.NRELES = NRELES;
    ds.NRNODS = NRNODS;
    ds.NRFMT4S = NRFMT4S;
    ds.MAXEQNS = MAXEQNS;
    ds.NREQNS = NREQNS;
    ds.NPNODS = NPNODS;
    ds.NPELES = NPELES;

    const int nnodes = slots_written(NPNODS, MAXNODS);
    for (int n = 1; n <= nnodes; ++n) {
        const std::string slot = "node slot " + std::to_string(n);
        Node& node = ds.NODES(n);
        if (IWS == 1) {
            int ignored = 0;
            read_group("the number of " + slot, ignored);
        }
        std::string type;
        read_group("the type of " + slot, type);
        read_group("the order of " + slot, node.order);
        read_group("the boundary flag of " + slot, node.bcond);
        node.type = type == "none" ? std::string() : type;
        if (!known_node_type(node.type)) continue;
        // Orders are one decimal digit (two for a "mdlq" code): a larger one would allocate
        // without bound.
        if (node.order < 0 || node.order > 99)
            bad_dump(rt::fmt::free("NODE", n, ": ORDER", node.order, " OUT OF RANGE"));
        int NDOF = 0, NDOFG = 0;
        if (!node_ndof(node.type.view(), node.order, NDOF, NDOFG) || NDOF <= 0) continue;
        try {
            node.coord.allocate(ds.NDIMEN, NDOFG);
            node.zdofs.allocate(ds.MAXEQNS, NDOF);
        } catch (const std::exception&) {
            rt::fail_run(rt::fmt::free("dumpsin: NODES(Nod)%* NOT allocated nod = ", n));
        }
        if (node.coord.rows() * node.coord.cols() == 0) {
            read_empty_group("the geometry of " + slot);
        } else {
            rt::ListIn in(NDUMP);
            for (int j = 1; j <= node.coord.cols(); ++j)
                for (int i = 1; i <= node.coord.rows(); ++i)
                    if (auto r = in.get(node.coord(i, j)); !r) rt::fail_read(NDUMP, "the geometry of " + slot, r);
        }
        rt::ListIn in(NDUMP);
        for (int j = 1; j <= node.zdofs.cols(); ++j)
            for (int k = 1; k <= node.zdofs.rows(); ++k)
                if (auto r = in.get(node.zdofs(k, j)); !r) rt::fail_read(NDUMP, "the solution of " + slot, r);
    }

    const int nelems = slots_written(NPELES, MAXELES);
    for (int e = 1; e <= nelems; ++e) {
        const std::string slot = "element slot " + std::to_string(e);
        Element& el = ds.ELEMS(e);
        if (IWS == 1) {
            int ignored = 0;
            read_group("the number of " + slot, ignored);
        }
        std::string type;
        rt::ListIn in(NDUMP);
        auto get = [&](auto& v) {
            if (auto r = in.get(v); !r) rt::fail_read(NDUMP, slot, r);
        };
        get(type);
        for (int i = 1; i <= 9; ++i) get(el.nodes(i));
        for (int i = 1; i <= 4; ++i) get(el.neig(i));
        get(el.bcond);
        get(el.nfather);
        for (int i = 1; i <= 4; ++i) get(el.sons(i));
        get(el.kindrf);
        el.type = type == "nonee" ? std::string() : type;
    }
    rt::units().close(NDUMP);

    // The free chains above the restored heads, up to the current table sizes. A dump of a full
    // table restored into a larger one gets its free slots after the dumped ones.
    if (ds.NPNODS == 0 && MAXNODS < ds.MAXNODS) ds.NPNODS = MAXNODS + 1;
    if (ds.NPNODS > 0)
        for (int k = ds.NPNODS; k <= ds.MAXNODS; ++k) ds.NODES(k).order = k < ds.MAXNODS ? k + 1 : 0;
    if (ds.NPELES == 0 && MAXELES < ds.MAXELES) ds.NPELES = MAXELES + 1;
    if (ds.NPELES > 0)
        for (int k = ds.NPELES; k <= ds.MAXELES; ++k) ds.ELEMS(k).nfather = k < ds.MAXELES ? k + 1 : 0;
}

}  // namespace narvel
