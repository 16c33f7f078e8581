// The element store at the solver's sizes (10,000 words, 4,000 slots, records of 272 words):
// the wrap after 36 records, the stops, other modes, and random sequences against a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/menus/run_state/profile.hpp"
#include "bostra/database/restart/restart.hpp"
#include "runtime/profile.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"

namespace {

struct Store {
    int lstor, nslot;
    std::vector<double> storage;
    std::vector<int> ikey, inext, istart;
    Store(int l, int n)
        : lstor(l), nslot(n), storage(static_cast<std::size_t>(l)), ikey(static_cast<std::size_t>(n)),
          inext(static_cast<std::size_t>(n)), istart(static_cast<std::size_t>(n)) {
        bostra::cstore = {};
        std::vector<double> none(1);
        call(0, 0, none, 0);
    }
    int call(int mode, int key, std::vector<double>& rec, int len) {
        int found = -5;
        bostra::storebj(rt::fvec<double>(storage.data(), lstor), lstor, rt::fvec<int>(ikey.data(), nslot), nslot,
                        rt::fvec<int>(inext.data(), nslot), rt::fvec<int>(istart.data(), nslot), key,
                        rt::fvec<double>(rec.data(), static_cast<long>(rec.size())), len, mode, found);
        return found;
    }
    static std::vector<double> record(int key, int len) {
        std::vector<double> r(static_cast<std::size_t>(len));
        for (int i = 0; i < len; ++i) r[static_cast<std::size_t>(i)] = key + i / 1024.0 + 1.0 / 3.0;
        return r;
    }
    void put(int key, int len = 272) {
        auto r = record(key, len);
        call(-1, key, r, len);
    }
    bool found(int key, int len = 272) {
        std::vector<double> r(static_cast<std::size_t>(len), 0.0);
        const int f = call(1, key, r, len);
        if (f == 1) {
            EXPECT_EQ(r, record(key, len)) << key;
        }
        return f == 1;
    }
};

class StoreBj : public ::testing::Test {
protected:
    void SetUp() override { rt::install_profile(bostra::profile()); }
    void TearDown() override { rt::cprofile = old_; }
    rt::Cprofile old_ = rt::cprofile;
    rt::TerminalRedirect term;
};

TEST_F(StoreBj, ThirtySeventhRecordWrapsAndDropsTheOldest) {
    Store s(10000, 4000);
    for (int k = 1; k <= 36; ++k) s.put(100 + k);
    EXPECT_EQ(bostra::cstore.ISTORE(5), 9793);  // 36 x 272 = 9,792 words used
    s.put(137);
    EXPECT_FALSE(s.found(101));
    for (int k = 2; k <= 37; ++k) EXPECT_TRUE(s.found(100 + k)) << k;
    // The new record sits at position 1.
    for (int i = 0; i < 4000; ++i)
        if (s.ikey[static_cast<std::size_t>(i)] == 137) {
            EXPECT_EQ(s.istart[static_cast<std::size_t>(i)], 1);
        }
    EXPECT_EQ(term.output(), "");
}

TEST_F(StoreBj, StopsAndIgnoredModes) {
    Store s(10000, 4000);
    s.put(5, 10);
    // A lookup longer than the storage behind the record: key 41 starts at 9,531.
    for (int k = 6; k < 6 + 36; ++k) s.put(k, 272);
    std::vector<double> r(500);
    EXPECT_EQ(test::stop_status([&] { s.call(1, 41, r, 500); }), 1);
    EXPECT_NE(term.output().find("WRONG INPUT IN ROUTINE STORE"), std::string::npos) << term.output();
    term.clear_output();
    try {
        s.call(1, 41, r, 500);
        ADD_FAILURE();
    } catch (const rt::RunStop& e) {
        EXPECT_NE(e.reason().find("STORE"), std::string::npos) << e.reason();
    }
    // Other modes change nothing.
    const auto before = s.storage;
    const auto keys = s.ikey;
    const auto cst = bostra::cstore.ISTORE;
    for (int mode : {2, -2, 7}) {
        std::vector<double> rec = Store::record(999, 10);
        EXPECT_EQ(s.call(mode, 999, rec, 10), -5);
    }
    EXPECT_EQ(s.storage, before);
    EXPECT_EQ(s.ikey, keys);
    EXPECT_EQ(bostra::cstore.ISTORE, cst);
    // A record longer than the storage.
    term.clear_output();
    std::vector<double> big(10001);
    EXPECT_EQ(test::stop_status([&] { s.call(-1, 1, big, 10001); }), 1);
    EXPECT_NE(term.output().find("BUFFER TO SHORT !"), std::string::npos);
}

TEST_F(StoreBj, RandomSequencesFindWhatWasStoredAndTheLatestRecords) {
    // As in a factorisation pass, every record of one pass has the same length; a key may be
    // stored again (with the same record).
    test::Rand r(104);
    for (int trial = 0; trial < 30; ++trial) {
        const int lstor = 100 + r.below(900), nslot = 2 + r.below(40), len = 1 + r.below(lstor / 2);
        SCOPED_TRACE(testing::Message() << "LSTOR " << lstor << " slots " << nslot << " length " << len);
        Store s(lstor, nslot);
        std::vector<int> stored;  // keys in the order stored
        const int keep = std::max(1, std::min(lstor / len / 2, nslot / 2));
        for (int step = 0; step < 300; ++step) {
            const int key = 1 + r.below(60);
            if (r.below(3) == 0) {
                s.found(key, len);  // whatever is found is the record stored under the key
                continue;
            }
            s.put(key, len);
            stored.push_back(key);
            for (int k = 0; k < keep && k < static_cast<int>(stored.size()); ++k) {
                const int latest = stored[stored.size() - 1 - static_cast<std::size_t>(k)];
                EXPECT_TRUE(s.found(latest, len)) << "step " << step << " key " << latest;
            }
        }
    }
}

}  // namespace
