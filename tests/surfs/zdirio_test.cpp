// Tests of the frontal solver's tapes: record layout, order, units and failures.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "support/program_profile.hpp"
#include "runtime/format.hpp"
#include "runtime/units.hpp"
#include "support/tempdir.hpp"
#include "surfs/control.hpp"
#include "surfs/tapes.hpp"

namespace fs = std::filesystem;
using surfs::zdirio;

namespace {

class Tape : public testing::Test {
protected:
    void SetUp() override {
        surfs::surfc1 = surfs::Surfc1{};
        surfs::surfc1.ISYM = 2;
        surfs::surfc1.NFSOUT = 6;
        narvel::install_profile();  // named files stay, so their sizes can be checked
    }
    void TearDown() override {
        surfs::close_all_tapes();
        surfs::tapes.cache_bytes = surfs::kTapeCacheBytes;
    }
    test::TempDir dir;
    rt::TerminalRedirect term{""};
};

template <class T>
int open_tape(const char* name, int len) {
    int irec = 0, err = -1;
    zdirio<T>(name, "OPEN", irec, len, rt::fvec<T>(), err);
    return err;
}

template <class T>
int put(const char* name, int rec, std::vector<T> v) {
    int len = static_cast<int>(v.size()), err = -1;
    zdirio<T>(name, "WRITE", rec, len, rt::fvec<T>(v), err);
    return err;
}

template <class T>
std::vector<T> get(const char* name, int& rec, int cap, int& err) {
    std::vector<T> v(static_cast<std::size_t>(cap), T(-1.0));
    int len = 0;
    zdirio<T>(name, "READ", rec, len, rt::fvec<T>(v), err);
    v.resize(static_cast<std::size_t>(err == 0 ? len : 0));
    return v;
}

std::vector<double> seq(int n, double base) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = base + i;
    return v;
}

}  // namespace

TEST_F(Tape, PhysicalRecordLayout) {
    struct Case {
        int len;        // LEN at the open
        int nbuf, lenf;
        long size_after_two_full_records;
    };
    const Case cases[] = {
        {1248, 1, 1248, 2 * 9992L},            // 9992-byte records
        {1249, 2, 1249, 20000L + 10000L},      // record 2 starts at physical record 3; its second unwritten
        {1250, 2, 1249, 20000L + 10000L + 8},  // the last word of a full record spills into the second
        {10, 1, 10, 88L + 88L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.len);
        ASSERT_EQ(open_tape<double>("U", c.len), 0);
        EXPECT_EQ(surfs::tapes.nbuf[0], c.nbuf);
        EXPECT_EQ(surfs::tapes.lenf[0], c.lenf);
        EXPECT_EQ(put<double>("U", 1, seq(c.len, 1)), 0);
        EXPECT_EQ(put<double>("U", 2, seq(c.len, 7)), 0);
        EXPECT_EQ(static_cast<long>(fs::file_size("tape19")), c.size_after_two_full_records);
        // The bytes of record 2 as the physical records lay them out: at the start of its first
        // physical record the length, then the data words, the words past the first physical
        // record at the start of the next one.
        std::ifstream f("tape19", std::ios::binary);
        auto word_at = [&f](long byte) {
            double v = 0;
            f.seekg(byte);
            f.read(reinterpret_cast<char*>(&v), sizeof v);
            return v;
        };
        const long start = static_cast<long>(c.nbuf) * (c.nbuf == 1 ? (c.len + 1) * 8L : 10000L);
        EXPECT_EQ(word_at(start), c.len);
        EXPECT_EQ(word_at(start + 8), 7.0);
        const long last = c.len - 1;  // 0-based index of the last data word
        const long last_byte = last < c.lenf ? start + 8 + last * 8 : start + 10000 + (last - c.lenf) * 8;
        EXPECT_EQ(word_at(last_byte), 7.0 + last);
        int rec = 2, err = -1;
        EXPECT_EQ(get<double>("U", rec, c.len, err), seq(c.len, 7));
        EXPECT_EQ(err, 0);
        rec = 1;
        EXPECT_EQ(get<double>("U", rec, c.len, err), seq(c.len, 1));
    }
}

TEST_F(Tape, RecordsWrittenOutOfOrderReadBackRight) {
    ASSERT_EQ(open_tape<double>("B", 3000), 0);  // three physical records per logical record
    EXPECT_EQ(surfs::tapes.nbuf[1], 3);
    EXPECT_EQ(put<double>("B", 3, seq(2700, 300)), 0);
    EXPECT_EQ(put<double>("B", 2, seq(5, 200)), 0);
    EXPECT_EQ(put<double>("B", 1, seq(1300, 100)), 0);  // one continuation record
    EXPECT_EQ(surfs::tapes.irsave[1], 3);
    int rec = -1, err = -1;
    EXPECT_EQ(get<double>("B", rec, 3000, err), seq(2700, 300));
    EXPECT_EQ(rec, 3);
    rec = 2;
    EXPECT_EQ(get<double>("B", rec, 3000, err), seq(5, 200));
    rec = 1;
    EXPECT_EQ(get<double>("B", rec, 3000, err), seq(1300, 100));
    EXPECT_EQ(err, 0);
}

TEST_F(Tape, ARecordCutShortInTheFileIsAReadError) {
    // A logical record of three physical records is read in one piece: the file must hold all
    // of its words, not only the first physical record.
    ASSERT_EQ(open_tape<double>("U", 3000), 0);
    ASSERT_EQ(put<double>("U", 1, seq(2700, 1)), 0);
    const std::uintmax_t whole = (2700 + 1) * 8;
    ASSERT_EQ(fs::file_size("tape19"), whole);
    for (std::uintmax_t size : {whole - 8, std::uintmax_t{10000}, std::uintmax_t{4}}) {
        fs::resize_file("tape19", size);
        int rec = 1, err = -1;
        EXPECT_TRUE(get<double>("U", rec, 3000, err).empty()) << size;
        EXPECT_EQ(err, 3) << size;
    }
    ASSERT_EQ(put<double>("U", 1, seq(2700, 1)), 0);
    int rec = 1, err = -1;
    EXPECT_EQ(get<double>("U", rec, 3000, err), seq(2700, 1));
    EXPECT_EQ(err, 0);
}

TEST_F(Tape, ComplexWordsAreSixteenBytes) {
    using cplx = std::complex<double>;
    ASSERT_EQ(open_tape<cplx>("L", 623), 0);
    EXPECT_EQ(surfs::tapes.nbuf[2], 1);
    ASSERT_EQ(open_tape<cplx>("L", 624), 0);
    EXPECT_EQ(surfs::tapes.nbuf[2], 2);
    EXPECT_EQ(surfs::tapes.lenf[2], 624);
    std::vector<cplx> v(624);
    for (int i = 0; i < 624; ++i) v[i] = cplx(i, -i);
    EXPECT_EQ(put<cplx>("L", 2, v), 0);
    int rec = 2, err = -1;
    EXPECT_EQ(get<cplx>("L", rec, 624, err), v);
}

TEST_F(Tape, UnitsFollowTheSymmetryMode) {
    for (auto [isym, file] : std::vector<std::pair<int, const char*>>{{1, "tape18"}, {3, "tape22"}, {4, "tape25"}}) {
        surfs::surfc1.ISYM = isym;
        ASSERT_EQ(open_tape<double>("B", 4), 0);
        EXPECT_TRUE(fs::exists(file)) << file;
    }
}

TEST_F(Tape, BostraTapesArePrivateScratchFiles) {
    bostra::install_profile();
    ASSERT_EQ(open_tape<double>("U", 8), 0);
    EXPECT_FALSE(fs::exists("tape19"));
    EXPECT_EQ(put<double>("U", 1, seq(8, 1)), 0);
    int rec = 1, err = -1;
    EXPECT_EQ(get<double>("U", rec, 8, err), seq(8, 1));
}

TEST_F(Tape, Failures) {
    ASSERT_EQ(open_tape<double>("U", 8), 0);
    int rec = 4, err = 0;
    get<double>("U", rec, 8, err);  // never written
    EXPECT_EQ(err, 3);
    EXPECT_EQ(term.output(),
              "\n\nERROR IN READING FROM DIRECT ACCESS FILE\n                BUFFER - UUNIT -  19\n"
              "                RECORD -     4LENGTH -       0\n");
    term.clear_output();
    EXPECT_EQ(put<double>("U", 1, seq(9, 1)), 2);  // longer than the open allows
    EXPECT_NE(term.output().find("ERROR IN WRITING TO DIRECT ACCESS FILE\n                BUFFER -        UUNIT -  19\n"
                                 "                RECORD -     1LENGTH -       9\n                IOSTAT - "),
              std::string::npos)
        << term.output();
    term.clear_output();
    int len = 3;
    rec = 2;
    zdirio<double>("U", "REWIND", rec, len, rt::fvec<double>(), err);
    EXPECT_EQ(err, 5);
    EXPECT_EQ(term.output(), "\n\nIO PROBLEMS: UNKNOWN COMMAND\nUNNAME,COMMND,IREC,LEN,NTAPE U REWIND       2       3  19\n");
    term.clear_output();
    fs::create_directory("tape20");
    EXPECT_EQ(open_tape<double>("L", 8), 1);
    EXPECT_EQ(term.output(), "\n\nERROR IN OPENING DIRECT ACCESS FILE\nTAPE NAME       LUNIT -  20\n");
}

TEST_F(Tape, BuffersTooShortForTheRecordAreRefused) {
    // The buffer views carry their lengths: a record is never read or written past them.
    ASSERT_EQ(open_tape<double>("U", 20), 0);
    std::vector<double> v = seq(6, 1);
    int rec = 1, len = 8, err = 0;
    zdirio<double>("U", "WRITE", rec, len, rt::fvec<double>(v), err);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(put<double>("U", 1, seq(6, 1)), 0);
    term.clear_output();
    rec = 1;
    EXPECT_TRUE(get<double>("U", rec, 5, err).empty());
    EXPECT_EQ(err, 3);
    EXPECT_NE(term.output().find("ERROR IN READING FROM DIRECT ACCESS FILE"), std::string::npos);
    rec = 1;
    EXPECT_EQ(get<double>("U", rec, 6, err), seq(6, 1));
    EXPECT_EQ(err, 0);
}

TEST_F(Tape, CloseForgetsTheRecords) {
    ASSERT_EQ(open_tape<double>("U", 8), 0);
    EXPECT_EQ(put<double>("U", 1, seq(3, 1)), 0);
    int rec = 0, len = 0, err = -1;
    zdirio<double>("U", "CLOSE", rec, len, rt::fvec<double>(), err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(surfs::tapes.irsave[0], 0);
    rec = 1;
    get<double>("U", rec, 8, err);
    EXPECT_EQ(err, 3);
}

namespace {

// Reads the whole file.
std::string bytes_of(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Put {
    int rec, len;
    double base;
};

}  // namespace

// Within a solve the records pass through a cache: the file must end up byte for byte as
// unbuffered writes leave it, and every record must read back right at any moment, whether it
// is still in the cache, already in the file, or both. The scripts cover records gathered in
// order, written out of order and over shorter ones (the rest of the old record stays in the
// file), records longer than the cache, records too far apart for one window, and a record
// past the end of the file (the gap stays empty).
TEST_F(Tape, ASolvesCacheLeavesTheFileAsUnbufferedWritesDo) {
    const long big = surfs::kTapeCacheBytes / 8 + 100;  // words: one record longer than the cache
    struct Script {
        const char* what;
        int open_len;
        std::vector<Put> puts;
    };
    std::vector<Put> many;
    for (int r = 1; r <= 900; ++r) many.push_back({r, 300 + r % 7, 10.0 * r});  // several windows
    std::vector<Put> rewrites = {{1, 500, 1}, {2, 500, 2}, {3, 500, 3}, {2, 100, 20}, {5, 10, 5}, {4, 500, 4}, {1, 3, 7},
                                  {600, 10, 60}, {3, 400, 30}, {4, 10, 40}};  // the old end of record 3 in the file only
    const Script scripts[] = {
        {"in order", 320, many},
        {"out of order and over shorter", 500, rewrites},
        {"longer than the cache", static_cast<int>(big), {{1, 40, 1}, {2, static_cast<int>(big), 2}, {3, 40, 3}, {4, static_cast<int>(big - 50), 4}}},
        {"far apart", 3000, {{1, 2000, 1}, {700, 2000, 2}, {2, 5, 3}, {300, 2999, 4}, {701, 100, 5}}},
    };
    for (const auto& sc : scripts) {
        SCOPED_TRACE(sc.what);
        // Unbuffered.
        ASSERT_EQ(open_tape<double>("U", sc.open_len), 0);
        for (const auto& p : sc.puts) ASSERT_EQ(put<double>("U", p.rec, seq(p.len, p.base)), 0);
        const std::string want = bytes_of("tape19");
        // The last contents of each record, to read back.
        std::map<int, std::vector<double>> last;
        for (const auto& p : sc.puts) last[p.rec] = seq(p.len, p.base);
        auto read_all = [&](const std::map<int, std::vector<double>>& recs, bool reverse) {
            std::vector<int> order;
            for (const auto& [rec, v] : recs) order.push_back(rec);
            if (reverse) std::reverse(order.begin(), order.end());
            for (int rec : order) {
                int r = rec, err = -1;
                ASSERT_EQ(get<double>("U", r, sc.open_len, err), recs.at(rec)) << rec;
                ASSERT_EQ(err, 0);
            }
        };
        {
            surfs::TapeSession session;
            ASSERT_EQ(open_tape<double>("U", sc.open_len), 0);
            std::map<int, std::vector<double>> sofar;
            for (std::size_t i = 0; i < sc.puts.size(); ++i) {
                const auto& p = sc.puts[i];
                ASSERT_EQ(put<double>("U", p.rec, seq(p.len, p.base)), 0);
                sofar[p.rec] = seq(p.len, p.base);
                if (i + 1 == sc.puts.size() / 2) read_all(sofar, true);  // from the cache and the file, mixed
            }
            read_all(last, true);
            read_all(last, false);
            EXPECT_EQ(surfs::flush_tapes(), 0);
            EXPECT_EQ(bytes_of("tape19"), want);
            read_all(last, true);
        }
        EXPECT_EQ(bytes_of("tape19"), want);
        surfs::close_all_tapes();
    }
}

// Runs F with files limited to LIMIT bytes (a write past the limit fails with EFBIG).
template <class F>
void with_file_limit(long limit, F f) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    f();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
}

std::string write_message(int rec, int len) {
    return "\n\nERROR IN WRITING TO DIRECT ACCESS FILE\n                BUFFER -        UUNIT -  19\n"
           "                RECORD - " + rt::fmt::I(rec, 5) + "LENGTH - " + rt::fmt::I(len, 7) +
           "\n                IOSTAT - " + rt::fmt::I(EFBIG, 6) + "\n";
}

// A write that fails inside a solve is reported when the cache is written, with the code and
// the message an unbuffered write gives: the record that holds the first byte not written,
// whether the limit falls among a record's words or in the unused rest of its space (the
// record then reached the file and the next one fails). Records of 1000 words take 8008 bytes.
TEST_F(Tape, AFailedWriteOfTheCacheIsReportedAsAnUnbufferedOne) {
    struct Case {
        const char* what;
        int len;
        long limit;
        int failing;
    };
    const Case cases[] = {
        {"among the words of record 9", 1000, 65536, 9},
        {"after the words of record 9", 500, 8 * 8008 + 4008 + 100, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int first_failure = 0, flushed = -1;
        std::vector<int> written;
        with_file_limit(c.limit, [&] {
            EXPECT_EQ(open_tape<double>("U", 1000), 0);
            for (int r = 1; r <= 12 && first_failure == 0; ++r)
                if (put<double>("U", r, seq(c.len, r)) != 0) first_failure = r;
        });
        const std::string unbuffered = term.output();
        term.clear_output();
        with_file_limit(c.limit, [&] {
            surfs::TapeSession session;
            EXPECT_EQ(open_tape<double>("U", 1000), 0);
            for (int r = 1; r <= 12; ++r) written.push_back(put<double>("U", r, seq(c.len, r)));
            flushed = surfs::flush_tapes();
        });
        const std::string buffered = term.output();
        term.clear_output();
        EXPECT_EQ(first_failure, c.failing);
        EXPECT_EQ(unbuffered, write_message(c.failing, c.len));
        EXPECT_EQ(written, std::vector<int>(12, 0));  // all held in the cache
        EXPECT_EQ(flushed, 2);
        EXPECT_EQ(buffered, unbuffered);
        surfs::close_all_tapes();
    }
    // A record longer than the cache goes to the file at once, and fails at once.
    int direct = -1;
    with_file_limit(64 * 1024, [&] {
        surfs::TapeSession session;
        EXPECT_EQ(open_tape<double>("U", 600000), 0);
        direct = put<double>("U", 1, seq(300000, 1));
    });
    EXPECT_EQ(direct, 2);
    EXPECT_EQ(term.output(), write_message(1, 300000));
}
