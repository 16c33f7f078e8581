// dumpout: SAVE. Writes the dump of the whole data base (header, equation system, user data,
// tree, neighbours, free-list heads, node table, the active elements with their nodes and
// values, boundary kinds, flags and the optional solver and estimator blocks) into a
// temporary file beside the target, and puts it in the target's place only once it has been
// written and closed without error.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bostra/database/dbase21/cbound.hpp"
#include "bostra/database/dbase21/ceqsys.hpp"
#include "bostra/database/restart/cerrest.hpp"
#include "bostra/database/restart/cestdefs.hpp"
#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/database/constrn2/elem_services.hpp"
#include "bostra/database/dbase21/solve_blocks.hpp"
#include "bostra/database/dbase21/dbase21.hpp"
#include "bostra/database/restart/dump_format.hpp"
#include "bostra/database/restart/restart.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/ftext.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

void put_int(int v) { wrbuf(1, v, 0.0); }
void put_real(double v) { wrbuf(2, 0, v); }

// RECOVER refuses a dump whose TIME, DT or a coordinate is not a finite number: such a value
// is not saved either.
void need_finite(double v, const std::string& what) {
    if (!std::isfinite(v)) throw DumpError(what + " is not a finite number");
}

// Part 12: the active elements in walk order, each with its nine nicknames and then every
// node of it not written before: x, y and its chain of values.
void write_elements(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, int M) {
    std::vector<char> written(kMaxNodes + 1, 0);
    int NEL = 0;
    for (int n = 1; n <= cdata.NRELEM; ++n) {
        NEL = nelcon(NEL);
        int row = 0;
        findno(NEL, row);
        if (row < 1 || row > kMaxElements) throw DumpError("element " + std::to_string(NEL) + " has no nickname row");
        for (int k = 1; k <= 9; ++k) put_int(celem.nick(k, row));
        for (int k = 1; k <= 9; ++k) {
            const int node = celem.nick(k, row) / 100;
            if (node <= 0) continue;
            if (node > kMaxNodes) throw DumpError("element " + std::to_string(NEL) + " names node " + std::to_string(node));
            if (written[static_cast<std::size_t>(node)]) continue;
            need_finite(cnode.XNODE(1, node), "x of node " + std::to_string(node));
            need_finite(cnode.XNODE(2, node), "y of node " + std::to_string(node));
            put_real(cnode.XNODE(1, node));
            put_real(cnode.XNODE(2, node));
            int L = cnode.NADRES(node);
            // A node without a first location has no values and is written at each appearance.
            if (L == 0) continue;
            written[static_cast<std::size_t>(node)] = 1;
            for (int steps = 0; L != 0; ++steps) {
                if (L < 1 || L > ICOLU || steps >= kMaxDofs)
                    throw DumpError("the chain of node " + std::to_string(node) + " leaves the table");
                for (int c = 1; c <= M; ++c) {
                    put_real(UOLD(L, c));
                    put_real(UNEW(L, c));
                }
                put_int(cnu.NU(L));
                L = cnu.NU(L);
            }
        }
    }
}

void write_dump(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU) {
    const int M = ceqsys.MAXNREQNS;
    if (M < 0 || M > kMaxEquations || M > UOLD.ncol() || M > UNEW.ncol())
        throw DumpError("MAXNREQNS = " + std::to_string(M) + " is outside the solution arrays");
    need_finite(ctime_.TIME, "TIME");
    need_finite(ctime_.DT, "DT");
    // Part 1: the header.
    wrbuf(-1, kDumpMark, 0.0);
    for (int h = 2; h <= kHeaderItems; ++h) put_int(header_limit(h, ICOLU));
    // Parts 2 to 11.
    put_int(ceqsys.NREQNS);
    put_int(M);
    userdout();
    for (int i = 1; i <= M; ++i)
        for (int j = 1; j <= M; ++j) put_int(ceqsys.icoupl(j, i));
    put_int(csymet.ISYM);
    put_int(cdata.NRELEM);
    put_int(cdata.nrelin);
    put_int(cdata.NRNODE);
    put_int(cdata.nrdof);
    put_int(cdata.NRFAM);
    for (int k = 1; k <= cdata.nrelin; ++k) put_int(ctree.nrson(k));
    for (int f = 1; f <= kMaxTre; ++f)
        for (int w = 1; w <= 5; ++w) put_int(ctree.family(w, f));
    for (int e = 1; e <= cdata.nrelin; ++e)
        for (int s = 1; s <= 4; ++s) put_int(cneig.NEIG(s, e));
    put_int(cpoint.NPDOF);
    put_int(cpoint.NPNOD);
    put_int(cpoint.NPFAM);
    for (int n = 1; n <= kMaxNodes; ++n) put_int(cnode.NADRES(n));
    // Part 12.
    write_elements(UOLD, UNEW, ICOLU, M);
    // Parts 13 to 17.
    for (int b = 1; b <= kMaxBoundaries; ++b) put_int(cbound.IBOUND(b));
    for (int f = 1; f <= 6; ++f) put_int(cflags.IFLAG(f));
    if (cflags.IFLAG(5) == 1)
        for (int i = 1; i <= 10; ++i) {
            put_int(cslvdefs.ISLV(i));
            put_real(cslvdefs.RSLV(i));
        }
    if (cflags.IFLAG(4) != 0)
        for (int i = 1; i <= 10; ++i) put_int(cestdefs.IDEF(i));
    if (cflags.IFLAG(2) == 1) {
        put_int(cerresi.IRESI);
        for (int w = 1; w <= 5; ++w) put_real(cerrest.ERREST(kErrorGlobalWords + w));
        for (int i = 1; i <= cdata.NRELEM; ++i)
            for (int l = 1; l <= 4; ++l) put_real(cerrest.ERREST(i + kMaxElements * (l - 1)));
    }
    wrbuf(0, 0, 0.0);
}

void refuse(const std::string& path, const std::string& why,
            std::string_view kept = "AN EARLIER FILE OF THAT NAME IS KEPT") {
    ffld::file_failed(0, " ** SAVE FAILED, FILE " + path + " NOT WRITTEN **");
    ffld::ffldou(0, 2, " ** " + why + "; " + std::string(kept) + " **");
}

}  // namespace

DumpFileFault write_dump_file(std::string_view NAME, const std::function<void()>& write) {
    const std::string path(rt::trim(NAME));
    const std::string temp = path + ".tmp";
    const int unit = ffld::cinout.IDUMP;
    // The dump takes the place of an earlier one; a pipe, a device or a folder of its name is
    // left alone.
    if (const std::string fault = rt::regular_file_fault(path); !fault.empty()) return {path + " " + fault, true};
    rt::OpenSpec spec;
    spec.path = temp;
    spec.status = rt::Status::replace;
    spec.caller_reports = true;
    // A dump is written front to back in one pass: a buffer of 256 KB hands it to the system
    // in a few large writes (a flow dump writes one after every step).
    spec.buffer = std::size_t{1} << 18;
    if (ciunfor.IUNFOR != 1) {
        spec.form = rt::Form::unformatted;
        spec.access = rt::Access::direct;
        spec.recl = kDumpRecordBytes;
    }
    std::string err;
    if (!rt::units().open(unit, spec, &err)) return {"CANNOT CREATE " + err, false};
    std::string why;
    try {
        write();
    } catch (const DumpError& e) {
        why = e.what();
    } catch (...) {
        rt::units().close(unit);
        std::remove(temp.c_str());
        throw;
    }
    errno = 0;
    if (!rt::units().close(unit) && why.empty())
        why = std::string("the file could not be completed: ") + std::strerror(errno ? errno : EIO);
    if (why.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
        why = "CANNOT REPLACE IT: " + std::string(std::strerror(errno));
    if (!why.empty()) std::remove(temp.c_str());
    return {why, false};
}

bool dumpout(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, std::string_view NAME) {
    const std::string path(rt::trim(NAME));
    if (ICOLU < 1 || ICOLU > kMaxDofs || ICOLU > UOLD.ld() || ICOLU > UNEW.ld()) {
        refuse(path, "ICOLU = " + std::to_string(ICOLU) + " does not fit the solution arrays");
        return false;
    }
    const DumpFileFault f = write_dump_file(NAME, [&] { write_dump(UOLD, UNEW, ICOLU); });
    if (f.why.empty()) return true;
    if (f.left_alone)
        refuse(path, f.why, "IT IS LEFT AS IT WAS");
    else
        refuse(path, f.why);
    return false;
}

}  // namespace bostra
