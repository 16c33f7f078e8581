// The factor stream: random items written and read back for buffer lengths from a few words to
// more than the stream, the record boundaries, the messages, an item too long for the buffer,
// and a spill write that fails.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <span>
#include <string>
#include <vector>

#include "bostra/iterative/bjutil/bjutil.hpp"
#include "bostra/flow/usertg2/flow_blocks.hpp"
#include "runtime/units.hpp"
#include "support/dense_ref.hpp"
#include "support/stop_status.hpp"

namespace {

using bostra::cbuff3;

// One item of a stream: an M x N array in storage of leading dimension LDA.
struct Item {
    bool integer;
    int lda, m, n;
    std::vector<int> ia;
    std::vector<double> a;
};

void write(const Item& it) {
    const long len = static_cast<long>(it.lda) * it.n;
    if (it.integer) bostra::awrbuf1p(rt::fvec<const int>(it.ia.data(), len), it.lda, it.m, it.n);
    else bostra::awrbuf2p(rt::fvec<const double>(it.a.data(), len), it.lda, it.m, it.n);
}

// Reads the item back and compares the M x N values taken (the rest of the storage untouched).
void read_and_check(const Item& it) {
    const long len = static_cast<long>(it.lda) * it.n;
    if (it.integer) {
        std::vector<int> got(static_cast<std::size_t>(len), -7);
        bostra::arebuf1p(rt::fvec<int>(got.data(), len), it.lda, it.m, it.n);
        for (long p = 0; p < len; ++p)
            EXPECT_EQ(got[p], (p % it.lda) < it.m ? it.ia[p] : -7) << p;
    } else {
        std::vector<double> got(static_cast<std::size_t>(len), -7.0);
        bostra::arebuf2p(rt::fvec<double>(got.data(), len), it.lda, it.m, it.n);
        for (long p = 0; p < len; ++p)
            EXPECT_EQ(got[p], (p % it.lda) < it.m ? it.a[p] : -7.0) << p;
    }
}

class Stream : public ::testing::Test {
protected:
    void SetUp() override {
        rt::units().close(bostra::kFactorUnit);
        cbuff3.IPOS = 1;
        cbuff3.IREC = 1;
        bostra::cbuffmem = {};
    }
    void TearDown() override { rt::units().close(bostra::kFactorUnit); }
    rt::TerminalRedirect term;
};

TEST_F(Stream, RandomItemsComeBackExactlyForAnyBufferLength) {
    test::Rand r(13);
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<Item> items;
        long total = 0;
        const int nitems = 1 + r.below(12);
        for (int k = 0; k < nitems; ++k) {
            Item it{r.below(2) == 0, 0, 1 + r.below(6), 1 + r.below(4), {}, {}};
            it.lda = it.m + r.below(3);
            const std::size_t len = static_cast<std::size_t>(it.lda) * it.n;
            if (it.integer) {
                it.ia.resize(len);
                for (auto& v : it.ia) v = r.below(2 * 16777216 + 1) - 16777216;
                it.ia[0] = (k % 2) ? 16777216 : -16777216;
            } else {
                it.a.resize(len);
                for (auto& v : it.a) v = r() * 1e10 / 3;
            }
            total += static_cast<long>(it.m) * it.n;
            items.push_back(std::move(it));
        }
        int longest = 0;
        for (const Item& it : items) longest = std::max(longest, it.m * it.n);
        const int lengths[] = {longest, longest + 1 + r.below(5), static_cast<int>(total), static_cast<int>(total) + 3};
        // The records kept in memory: none (all on the file), all, or the first two.
        for (int lenbuf : lengths)
            for (long limit : {0L, bostra::kStreamMemoryWords, 2L * lenbuf}) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << " LENBUF " << lenbuf << " LIMIT " << limit);
            bostra::cbuffmem.LIMIT = limit;
            bostra::cbuff31.LENBUF = lenbuf;
            bostra::awrbuf1m();
            for (const Item& it : items) write(it);
            int nwrite = -1;
            bostra::awrbuf0(nwrite);
            // Records written during the pass: one per buffer filled before the last value.
            EXPECT_EQ(nwrite, static_cast<int>((total - 1) / lenbuf));
            // Two sweeps read the same stream.
            for (int sweep = 0; sweep < 2; ++sweep) {
                bostra::arebuf1m();
                for (const Item& it : items) read_and_check(it);
            }
            // The file is needed only for records beyond the memory's.
            const long records = nwrite > 0 ? nwrite + 1 : 0;
            EXPECT_EQ(rt::units().is_open(bostra::kFactorUnit), records > 0 && records * lenbuf > limit);
            rt::units().close(bostra::kFactorUnit);
            }
    }
}

TEST_F(Stream, AStreamOfLenbufValuesStaysInMemory) {
    bostra::cbuff31.LENBUF = 10;
    std::vector<double> a(10);
    for (int i = 0; i < 10; ++i) a[i] = i + 0.5;
    bostra::awrbuf1m();
    bostra::awrbuf2p(rt::fvec<const double>(a.data(), 10), 10, 10, 1);
    int nwrite = -1;
    bostra::awrbuf0(nwrite);
    EXPECT_EQ(nwrite, 0);
    EXPECT_EQ(term.output(), " AWRBUF0:  \n AWRBUF0: NWRITE,ICONT= 0 11\n AWRBUF0:  \n");
    EXPECT_EQ(cbuff3.IREC, 1);
    EXPECT_EQ(cbuff3.IPOS, 11);
    EXPECT_FALSE(rt::units().is_open(bostra::kFactorUnit));  // the file was never needed
    bostra::arebuf1m();
    std::vector<double> got(10);
    bostra::arebuf2p(rt::fvec<double>(got.data(), 10), 10, 10, 1);
    EXPECT_EQ(got, a);
    EXPECT_FALSE(rt::units().is_open(bostra::kFactorUnit));
}

TEST_F(Stream, OneValueMoreSpillsTwoRecords) {
    bostra::cbuffmem.LIMIT = 0;  // every record to the file
    bostra::cbuff31.LENBUF = 10;
    std::vector<double> a(11);
    for (int i = 0; i < 11; ++i) a[i] = -i - 0.25;
    bostra::awrbuf1m();
    bostra::awrbuf2p(rt::fvec<const double>(a.data(), 11), 10, 10, 1);
    const double one = a[10];
    bostra::awrbuf2p(rt::fvec<const double>(&one, 1), 1, 1, 1);  // begins on a full buffer
    int nwrite = -1;
    bostra::awrbuf0(nwrite);
    EXPECT_EQ(nwrite, 1);
    // 0.008 x 10 in single precision is 0.080000006.
    EXPECT_EQ(term.output(), " AWRBUF2P: WRITE ON DISC, I,Mb= 1 0.080000006\n"
                             " AWRBUF0:  \n AWRBUF0: NWRITE,ICONT= 1 2\n AWRBUF0:  \n");
    EXPECT_EQ(cbuff3.IREC, 3);
    // Records 1 and 2 are on the file: record 2 holds the last value first.
    std::vector<double> rec(10);
    auto bytes = std::as_writable_bytes(std::span<double>(rec));
    ASSERT_EQ(rt::units().read_record(bostra::kFactorUnit, 1, bytes), rt::IoStat::ok);
    EXPECT_EQ(std::vector<double>(rec.begin(), rec.end()), std::vector<double>(a.begin(), a.begin() + 10));
    ASSERT_EQ(rt::units().read_record(bostra::kFactorUnit, 2, bytes), rt::IoStat::ok);
    EXPECT_EQ(rec[0], one);
    EXPECT_EQ(rt::units().record_length(bostra::kFactorUnit), 81u);
    // The buffer is overwritten before the stream is read back from the file.
    for (int i = 1; i <= 10; ++i) cbuff3.BUF(i) = 99;
    bostra::arebuf1m();
    std::vector<double> got(11);
    bostra::arebuf2p(rt::fvec<double>(got.data(), 10), 10, 10, 1);
    bostra::arebuf2p(rt::fvec<double>(got.data() + 10, 1), 1, 1, 1);
    EXPECT_EQ(got, a);
}

TEST_F(Stream, OnlyAnItemBeginningOnAFullBufferIsAnnounced) {
    bostra::cbuff31.LENBUF = 4;
    std::vector<int> ia = {1, 2, 3, 4, 5, 6};
    bostra::awrbuf1m();
    bostra::awrbuf1p(rt::fvec<const int>(ia.data(), 6), 3, 3, 1);  // 3 of 4
    bostra::awrbuf1p(rt::fvec<const int>(ia.data(), 6), 3, 3, 1);  // split: no message
    EXPECT_EQ(term.output(), "");
    bostra::awrbuf1p(rt::fvec<const int>(ia.data(), 6), 2, 2, 1);  // fills the buffer exactly
    EXPECT_EQ(term.output(), "");
    bostra::awrbuf1p(rt::fvec<const int>(ia.data(), 6), 1, 1, 1);  // begins on a full buffer
    EXPECT_EQ(term.output(), " AWRBUF1P: WRITE ON DISC, I,Mb= 2 0.032\n");
}

TEST_F(Stream, AnItemLongerThanTheBufferStopsBeforeCopying) {
    bostra::cbuff31.LENBUF = 10;
    std::vector<double> a(11, 1.0);
    std::vector<int> ia(11, 1);
    bostra::awrbuf1m();
    for (int i = 1; i <= 10; ++i) cbuff3.BUF(i) = 0;
    EXPECT_EQ(test::stop_status([&] { bostra::awrbuf2p(rt::fvec<const double>(a.data(), 11), 11, 11, 1); }), 1);
    EXPECT_EQ(test::stop_status([&] { bostra::awrbuf1p(rt::fvec<const int>(ia.data(), 11), 11, 11, 1); }), 1);
    EXPECT_EQ(term.output(), " BJACOBI: LENBUF TOO SMALL: 10 11\n BJACOBI: LENBUF TOO SMALL: 10 11\n");
    EXPECT_EQ(cbuff3.IPOS, 1);
    EXPECT_EQ(cbuff3.BUF(1), 0.0);
    EXPECT_FALSE(rt::units().is_open(bostra::kFactorUnit));
}

TEST_F(Stream, AFailedSpillWriteEndsTheRun) {
    // Scratch files live in the temporary folder; limit file sizes to two records of 80 bytes.
    bostra::cbuffmem.LIMIT = 0;
    bostra::cbuff31.LENBUF = 10;
    std::vector<double> a(30, 2.0);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2 * (10 * 8 + 1) + 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bostra::awrbuf1m();
    const int status = test::stop_status([&] {
        for (int k = 0; k < 3; ++k) bostra::awrbuf2p(rt::fvec<const double>(a.data(), 30), 10, 10, 1);
        bostra::awrbuf2p(rt::fvec<const double>(a.data(), 30), 10, 10, 1);
    });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(status, 1);
    EXPECT_NE(term.output().find("FACTOR STREAM: RECORD 3 COULD NOT BE WRITTEN"), std::string::npos) << term.output();
}

TEST_F(Stream, RecordsKeptInMemoryReportAsSpilledAndComeBackWithoutTheFile) {
    // Three records of 10 values and 4 in the buffer: the first two in memory, the third on the
    // file; the messages, NWRITE and the record numbers are those of a file alone.
    bostra::cbuff31.LENBUF = 10;
    bostra::cbuffmem.LIMIT = 20;
    std::vector<double> a(34);
    for (int i = 0; i < 34; ++i) a[i] = i * 1.5 - 7;
    bostra::awrbuf1m();
    for (int k = 0; k < 3; ++k) bostra::awrbuf2p(rt::fvec<const double>(a.data() + 10 * k, 10), 10, 10, 1);
    EXPECT_FALSE(rt::units().is_open(bostra::kFactorUnit));
    bostra::awrbuf2p(rt::fvec<const double>(a.data() + 30, 4), 4, 4, 1);
    int nwrite = -1;
    bostra::awrbuf0(nwrite);
    EXPECT_EQ(nwrite, 3);
    EXPECT_EQ(term.output(), " AWRBUF2P: WRITE ON DISC, I,Mb= 1 0.080000006\n"
                             " AWRBUF2P: WRITE ON DISC, I,Mb= 2 0.080000006\n"
                             " AWRBUF2P: WRITE ON DISC, I,Mb= 3 0.080000006\n"
                             " AWRBUF0:  \n AWRBUF0: NWRITE,ICONT= 3 5\n AWRBUF0:  \n");
    EXPECT_EQ(cbuff3.IREC, 5);
    // Records 3 and 4 went to the file.
    ASSERT_TRUE(rt::units().is_open(bostra::kFactorUnit));
    std::vector<double> rec(10);
    auto bytes = std::as_writable_bytes(std::span<double>(rec));
    ASSERT_EQ(rt::units().read_record(bostra::kFactorUnit, 3, bytes), rt::IoStat::ok);
    EXPECT_EQ(rec[0], a[20]);
    ASSERT_EQ(rt::units().read_record(bostra::kFactorUnit, 4, bytes), rt::IoStat::ok);
    EXPECT_EQ(rec[3], a[33]);
    // Read back twice, the values in place or copied, as a sweep takes them.
    for (int sweep = 0; sweep < 2; ++sweep) {
        bostra::arebuf1m();
        std::vector<double> got(34, 0.0), scratch(10, 0.0);
        for (int k = 0; k < 3; ++k) {
            const double* v = bostra::arebuf2v(rt::fvec<double>(scratch), 10);
            std::copy_n(v, 10, got.data() + 10 * k);
        }
        bostra::arebuf2p(rt::fvec<double>(got.data() + 30, 4), 4, 4, 1);
        EXPECT_EQ(got, a);
    }
}

TEST_F(Stream, AnItemReadInPlaceIsCopiedWhereItRunsOverARecord) {
    bostra::cbuff31.LENBUF = 4;
    const std::vector<double> a = {1, 2, 3, 4, 5, 6};
    bostra::awrbuf1m();
    bostra::awrbuf2p(rt::fvec<const double>(a.data(), 3), 3, 3, 1);
    bostra::awrbuf2p(rt::fvec<const double>(a.data() + 3, 3), 3, 3, 1);  // split over records 1 and 2
    int nwrite = -1;
    bostra::awrbuf0(nwrite);
    bostra::arebuf1m();
    std::vector<double> scratch(3, 0.0);
    const double* first = bostra::arebuf2v(rt::fvec<double>(scratch), 3);
    EXPECT_NE(first, scratch.data());
    EXPECT_EQ(std::vector<double>(first, first + 3), std::vector<double>(a.begin(), a.begin() + 3));
    const double* second = bostra::arebuf2v(rt::fvec<double>(scratch), 3);
    EXPECT_EQ(second, scratch.data());
    EXPECT_EQ(scratch, std::vector<double>(a.begin() + 3, a.end()));
}

TEST_F(Stream, AMissingRecordIsNeverReadAsData) {
    // A stream said to have spilled, with no file behind it.
    bostra::cbuff31.LENBUF = 10;
    cbuff3.IREC = 3;
    EXPECT_EQ(test::stop_status([] { bostra::arebuf1m(); }), 1);
    EXPECT_NE(term.output().find("FACTOR STREAM: RECORD 1 COULD NOT BE READ"), std::string::npos) << term.output();
}

}  // namespace
