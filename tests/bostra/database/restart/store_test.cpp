// The ring store of keyed records: records of 10 values in a buffer of 25 keep at most two;
// the third drops the oldest; too few slots drop the oldest with a warning; a record longer
// than the buffer stops the run.
#include <gtest/gtest.h>

#include <vector>

#include "bostra/database/restart/restart.hpp"
#include "runtime/units.hpp"
#include "support/stop_status.hpp"
#include "support/text_search.hpp"

namespace {

struct Ring {
    int LBUF, NSLOT;
    std::vector<double> buffer;
    std::vector<int> keys, next, start;
    Ring(int lbuf, int nslot)
        : LBUF(lbuf), NSLOT(nslot), buffer(static_cast<std::size_t>(lbuf)), keys(static_cast<std::size_t>(nslot)),
          next(static_cast<std::size_t>(nslot)), start(static_cast<std::size_t>(nslot)) {
        bostra::cstore = {};
        int found = -1;
        call(0, 0, nullptr, 0, found);
    }
    void call(int MODE, int KEY, double* rec, int M, int& FOUND) {
        bostra::store(rt::fvec<double>(buffer.data(), LBUF), LBUF, rt::fvec<int>(keys.data(), NSLOT), NSLOT,
                      rt::fvec<int>(next.data(), NSLOT), rt::fvec<int>(start.data(), NSLOT), KEY,
                      rt::fvec<double>(rec, M), M, MODE, FOUND);
    }
    void put(int key, int m = 10) {
        std::vector<double> r(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i) r[static_cast<std::size_t>(i)] = key * 100.0 + i;
        int found = -1;
        call(-1, key, r.data(), m, found);
    }
    // The record of KEY, or empty when the store does not hold it (and checks its values).
    bool holds(int key, int m = 10) {
        std::vector<double> r(static_cast<std::size_t>(m), -1.0);
        int found = -1;
        call(1, key, r.data(), m, found);
        EXPECT_TRUE(found == 0 || found == 1);
        if (found == 1) {
            for (int i = 0; i < m; ++i) EXPECT_EQ(r[static_cast<std::size_t>(i)], key * 100.0 + i);
        }
        return found == 1;
    }
};

TEST(Store, InitialisesSlotsAndCounters) {
    Ring s(25, 4);
    EXPECT_EQ(bostra::cstore.ISTORE.a, (std::array<int, 5>{0, 0, 0, 1, 1}));
    EXPECT_EQ(s.next, (std::vector<int>{2, 3, 4, 0}));
    EXPECT_EQ(s.keys, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FALSE(s.holds(7));
}

TEST(Store, RecordsOfTenInABufferOf25KeepTheLatestTwo) {
    Ring s(25, 8);
    s.put(1);
    s.put(2);
    EXPECT_TRUE(s.holds(1));
    EXPECT_TRUE(s.holds(2));
    s.put(3);  // no room after position 20: a new lap from 1 drops record 1
    EXPECT_FALSE(s.holds(1));
    EXPECT_TRUE(s.holds(2));
    EXPECT_TRUE(s.holds(3));
    s.put(4);  // positions 11 to 20: record 2 goes
    EXPECT_FALSE(s.holds(2));
    EXPECT_TRUE(s.holds(3));
    EXPECT_TRUE(s.holds(4));
    // A record that ends at the buffer's end starts a new lap at once.
    Ring t(20, 8);
    t.put(1);
    t.put(2);
    EXPECT_EQ(bostra::cstore.ISTORE(5), 1);
    t.put(3);
    EXPECT_FALSE(t.holds(1));
    EXPECT_TRUE(t.holds(2));
    EXPECT_TRUE(t.holds(3));
}

TEST(Store, TooFewSlotsDropTheOldestWithAWarning) {
    rt::TerminalRedirect term;
    Ring s(100, 2);
    s.put(1, 5);
    s.put(2, 5);
    s.put(3, 5);
    EXPECT_TRUE(test::has(term.output(), "WARNING! AN ELEMENT LIST TOO SHORT!"));
    EXPECT_FALSE(s.holds(1, 5));
    EXPECT_TRUE(s.holds(2, 5));
    EXPECT_TRUE(s.holds(3, 5));
}

TEST(Store, RecordLongerThanTheBufferStopsTheRun) {
    rt::TerminalRedirect term;
    Ring s(25, 4);
    EXPECT_EQ(test::stop_status([&] { s.put(1, 26); }), 1);
    EXPECT_TRUE(test::has(term.output(), "BUFFER TO SHORT !"));
    // Asking for more values than the stored record leaves in the buffer stops as well.
    Ring t(25, 4);
    t.put(1, 10);
    t.put(2, 10);
    EXPECT_EQ(test::stop_status([&] { t.holds(2, 20); }), 1);
    EXPECT_TRUE(test::has(term.output(), "WRONG INPUT IN ROUTINE STORE"));
}

}  // namespace
