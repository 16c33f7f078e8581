// The records of the subdomain file: the side-point lists that the quartering passes write and
// read, and the whole record of the later passes and of the solver that reads them. Both share
// one writer and one reader of the items.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "bostra/iterative/submesh/submesh.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kSubrecItems = kSubdomainRecl / 4;

// Reads the items of one record in order; any count beyond its list or item beyond the record
// marks the record as bad.
class SubrecCursor {
public:
    explicit SubrecCursor(const std::vector<std::int32_t>& v) : v_(v) {}
    bool ok() const { return ok_; }
    int next() {
        if (p_ >= v_.size()) {
            ok_ = false;
            return 0;
        }
        return v_[p_++];
    }
    int count(int lo, int hi) {
        const int n = next();
        if (n < lo || n > hi) ok_ = false;
        return ok_ ? n : 0;
    }
    void list(rt::fvec<int> x, int n) {
        for (int i = 1; i <= n && ok_; ++i) x(i) = next();
    }

private:
    const std::vector<std::int32_t>& v_;
    std::size_t p_ = 0;
    bool ok_ = true;
};

void kSubrecSides(std::vector<std::int32_t>& v, rt::fvec<const int> ND, rt::fmat<const int> LIST) {
    for (int s = 1; s <= 4; ++s) {
        v.push_back(ND(s));
        for (int i = 1; i <= ND(s); ++i) v.push_back(LIST(i, s));
    }
}

// The side lists read back; a list holds at least LO entries.
void kSubrecReadSides(SubrecCursor& c, rt::fvec<int> ND, rt::fmat<int> LIST, int lo) {
    for (int s = 1; s <= 4 && c.ok(); ++s) {
        ND(s) = c.count(lo, kMaxSidePoints);
        for (int i = 1; i <= ND(s) && c.ok(); ++i) LIST(i, s) = c.next();
    }
}

void kSubrecPutItems(int IUNIT, int NEL, const std::vector<std::int32_t>& v) {
    // A record written anew is read from the file again.
    if (IUNIT == kSubdomainUnit && NEL >= 1 && static_cast<std::size_t>(NEL) <= csubrec.REC.size())
        csubrec.REC[NEL - 1].clear();
    rt::Units& u = rt::units();
    if (v.size() > static_cast<std::size_t>(kSubrecItems) ||
        !u.write_record(IUNIT, NEL, std::as_bytes(std::span<const std::int32_t>(v))) || !u.flush(IUNIT))
        rt::fail_run(rt::fmt::free("SUBMESH: RECORD", NEL, " COULD NOT BE WRITTEN ON THE SUBDOMAIN FILE (UNIT", IUNIT,
                                   ") - RUN ENDED"));
}

// The first N items of record NEL; false when the record cannot be read.
bool kSubrecGetItems(int IUNIT, int NEL, std::vector<std::int32_t>& v, std::size_t n) {
    v.assign(n, 0);
    rt::Units& u = rt::units();
    return u.is_open(IUNIT) &&
           u.read_record(IUNIT, NEL, std::as_writable_bytes(std::span<std::int32_t>(v))) == rt::IoStat::ok;
}

[[noreturn]] void kSubrecBad(int IUNIT, int NEL) {
    rt::fail_run(rt::fmt::free("SUBMESH: RECORD", NEL, " OF THE SUBDOMAIN FILE (UNIT", IUNIT,
                               ") COULD NOT BE READ - RUN ENDED"));
}

}  // namespace

int subrec_isum(const Subrec& R) {
    int isum = 9 + 3 * R.NODTOT + (2 * R.NRSUBT + 1) + (2 * R.NRELEMI + 1) + (6 * R.NRELEMQ + 1);
    for (int s = 1; s <= 4; ++s) isum += R.ND0(s) + R.ND1(s);
    for (int n = 1; n <= R.NODTOT; ++n) isum += R.NRSUBNOD(n);
    return isum;
}

int subrec_put(int IUNIT, int NEL, const Subrec& R) {
    std::vector<std::int32_t> v;
    kSubrecSides(v, R.ND0.view(), R.LISTNOD0.view());
    kSubrecSides(v, R.ND1.view(), R.LISTNOD1.view());
    v.push_back(R.NODTOT);
    for (int n = 1; n <= R.NODTOT; ++n) v.push_back(R.IFBOUND(n));
    for (int n = 1; n <= R.NODTOT; ++n) v.push_back(R.IPSUBNOD(n));
    for (int n = 1; n <= R.NODTOT; ++n) v.push_back(R.NRSUBNOD(n));
    for (int n = 1; n <= R.NODTOT; ++n)
        for (int k = 0; k < R.NRSUBNOD(n); ++k) v.push_back(R.LSUBNOD(R.IPSUBNOD(n) + k));
    v.push_back(R.NRSUBT);
    for (int q = 1; q <= R.NRSUBT; ++q) v.push_back(R.IPELSUB(q));
    for (int q = 1; q <= R.NRSUBT; ++q) v.push_back(R.NRELSUB(q));
    v.push_back(R.NRELEMI);
    for (int k = 1; k <= R.NRELEMI; ++k) v.push_back(R.LELSUB(k));
    for (int k = 1; k <= R.NRELEMI; ++k) v.push_back(R.IACTPK(k));
    v.push_back(R.NRELEMQ);
    for (int m = 1; m <= R.NRELEMQ; ++m) v.push_back(R.ICODSUB(m));
    for (int m = 1; m <= R.NRELEMQ; ++m) v.push_back(R.ISIDSUB(m));
    for (int m = 1; m <= R.NRELEMQ; ++m)
        for (int j = 1; j <= 4; ++j) v.push_back(R.NODGLOB(j, m));
    kSubrecPutItems(IUNIT, NEL, v);
    return static_cast<int>(v.size());
}

void subrec_write(int IUNIT, int NEL, rt::fvec<const int> ND, rt::fmat<const int> LIST) {
    std::vector<std::int32_t> v;
    kSubrecSides(v, ND, LIST);
    kSubrecPutItems(IUNIT, NEL, v);
}

void subrec_read(int IUNIT, int NEL, rt::fvec<int> ND, rt::fmat<int> LIST) {
    std::vector<std::int32_t> v;
    if (!kSubrecGetItems(IUNIT, NEL, v, 4 * (1 + kMaxSidePoints))) kSubrecBad(IUNIT, NEL);
    SubrecCursor c(v);
    kSubrecReadSides(c, ND, LIST, 2);
    if (!c.ok()) kSubrecBad(IUNIT, NEL);
}

void subrec_get(int IUNIT, int NEL, Subrec& R) {
    // The solver's reads of the finished subdomains are kept (a record's items up to its ISUM);
    // the passes that make them read the file.
    const bool keep = IUNIT == kSubdomainUnit && csubact.made == 1 && NEL >= 1 && NEL <= kMaxIel;
    std::vector<std::int32_t> v;
    bool ok = true;
    if (keep && static_cast<std::size_t>(NEL) <= csubrec.REC.size() && !csubrec.REC[NEL - 1].empty())
        v = csubrec.REC[NEL - 1];
    else
        ok = kSubrecGetItems(IUNIT, NEL, v, kSubrecItems);
    SubrecCursor c(v);
    if (ok) {
        kSubrecReadSides(c, R.ND0.view(), R.LISTNOD0.view(), 0);
        kSubrecReadSides(c, R.ND1.view(), R.LISTNOD1.view(), 0);
        R.NODTOT = c.count(0, kMaxRecNodes);
        c.list(R.IFBOUND.view(), R.NODTOT);
        c.list(R.IPSUBNOD.view(), R.NODTOT);
        c.list(R.NRSUBNOD.view(), R.NODTOT);
        int next = 1;
        for (int n = 1; n <= R.NODTOT && c.ok(); ++n) {
            // The runs follow one another from the first entry on.
            if (R.IPSUBNOD(n) != next || R.NRSUBNOD(n) < 0 || R.NRSUBNOD(n) > kMaxRecNodeLists - next + 1) {
                ok = false;
                break;
            }
            for (int k = 0; k < R.NRSUBNOD(n); ++k) R.LSUBNOD(next + k) = c.next();
            next += R.NRSUBNOD(n);
        }
        R.NRSUBT = c.count(0, kMaxRecSubdomains);
        c.list(R.IPELSUB.view(), R.NRSUBT);
        c.list(R.NRELSUB.view(), R.NRSUBT);
        R.NRELEMI = c.count(0, kMaxRecElements);
        c.list(R.LELSUB.view(), R.NRELEMI);
        c.list(R.IACTPK.view(), R.NRELEMI);
        R.NRELEMQ = c.count(0, kMaxRecSubdomains);
        c.list(R.ICODSUB.view(), R.NRELEMQ);
        c.list(R.ISIDSUB.view(), R.NRELEMQ);
        for (int m = 1; m <= R.NRELEMQ && c.ok(); ++m)
            for (int j = 1; j <= 4; ++j) R.NODGLOB(j, m) = c.next();
        // Every subdomain's run lies inside the element list.
        for (int q = 1; q <= R.NRSUBT && c.ok(); ++q)
            if (R.IPELSUB(q) < 1 || R.NRELSUB(q) < 0 || R.IPELSUB(q) - 1 + R.NRELSUB(q) > R.NRELEMI) ok = false;
        ok = ok && c.ok();
    }
    if (!ok) kSubrecBad(IUNIT, NEL);
    if (keep) {
        if (csubrec.REC.size() < static_cast<std::size_t>(NEL)) csubrec.REC.resize(static_cast<std::size_t>(NEL));
        std::vector<std::int32_t>& kept = csubrec.REC[NEL - 1];
        if (kept.empty()) kept.assign(v.begin(), v.begin() + std::min<std::ptrdiff_t>(subrec_isum(R), std::ssize(v)));
    }
}

void decode16(int IVAL, rt::fvec<int> IDIG) {
    int v = IVAL;
    for (int i = 16; i >= 2; --i) {
        const int p = 1 << (i - 1);
        IDIG(i) = v / p;
        v -= IDIG(i) * p;
    }
    IDIG(1) = v;
}

}  // namespace bostra
