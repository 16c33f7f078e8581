#include "ffld/readers.hpp"

#include <cctype>
#include <cmath>
#include <climits>

#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "ffld/reader.hpp"
#include "ffld/services.hpp"
#include "ffld/units.hpp"
#include "narvel/driver/blocks.hpp"
#include "runtime/format.hpp"
#include "runtime/profile.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace ffld {

namespace {

bool narvel() { return rt::is_narvel(); }

int& ioccur(int k) { return narvel() ? narvel::iodati.IOCCUR(k) : iodati.IOCCUR(k); }
void set_value(int i, double v) {
    if (narvel()) narvel::iodatr.VALUE(i) = v;
    else iodata.VALUE(i) = v;
}
int slots() { return narvel() ? narvel::kMaxCardFields : kFieldSlots; }

int to_int(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    if (t > INT_MAX) return INT_MAX;
    if (t < INT_MIN) return INT_MIN;
    return static_cast<int>(t);
}

// The current input unit of the readers, the terminal and the other end of an "@" switch.
int& current_unit() { return narvel() ? narvel::cdebug.IN : cinout.IN; }
int terminal_unit() { return narvel() ? narvel::cdebug.ITERM : cinout.ITERM; }
int script_unit() { return narvel() ? narvel::kDebugUnit : kDeckUnit; }

enum class Kind { integer, real, word };

// The common loop of readi, readr and readc.
template <class Take>
void read_named(std::string_view NAME, std::string_view stop_name, int menu, Take take) {
    std::string lower_name(stop_name);
    for (char& c : lower_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (;;) {
        if (!read_answer_card(menu)) continue;
        int nhits = 0, next = 0;
        findop(NAME, nhits, next);
        if (nhits >= 1 && nhits <= 10) {
            std::string echo = take(next);
            rt::units().write_line(narvel() ? narvel::cdebug.IOUT : rt::kTerminalOut,
                                   rt::fmt::free(NAME, " = ") + echo);
            if (!narvel()) outcom(cinout.ILOG);
            return;
        }
        if (narvel()) {
            rt::term_write(lower_name + ": MISSING DATA, NAME: " + std::string(NAME));
            if (narvel::cdebug.IN == narvel::cinout.NIN) {
                rt::term_write(lower_name + ": ERRROR WHEN READING FROM INPUT FILE");
                rt::stop_run(rt::kStatusError, "missing data");
            }
        } else {
            rt::term_write("MISSING DATA, NAME: " + std::string(NAME));
            if (cinout.IN == kDeckUnit) sstop(0, stop_name);
        }
    }
}

}  // namespace

int card_nfield() { return narvel() ? narvel::iodati.NFIELD : iodati.NFIELD; }

int card_type(int i) {
    if (i < 1 || i > card_nfield() || i > slots()) return kEmpty;
    return narvel() ? narvel::iodati.ITYPE(i) : iodati.ITYPE(i);
}

double card_value(int i) {
    if (i < 1 || i > card_nfield() || i > slots()) return 0.0;
    return narvel() ? narvel::iodatr.VALUE(i) : iodata.VALUE(i);
}

rt::Text8 card_word(int i) {
    if (i < 1 || i > card_nfield() || i > slots()) return rt::Text8();
    return narvel() ? narvel::iodatc.WORD(i) : iodatc.WORD(i);
}

void findop(std::string_view NAME, int& NHITS, int& NEXT) {
    NHITS = 0;
    for (int k = 1; k <= 10; ++k) ioccur(k) = 0;
    const rt::Text8 name(NAME);
    const int n = card_nfield() < slots() ? card_nfield() : slots();
    for (int i = 1; i <= n; ++i) {
        if (!(card_word(i) == name)) continue;
        set_value(i, 0.0);
        ++NHITS;
        if (NHITS > 10) {
            if (narvel()) {
                rt::term_write("findop: AN ITEM APPEARS MORE THAN 10 TIMES");
                rt::stop_run(rt::kStatusError, "findop");
            }
            errcomc.MESSAGE = "AN ITEM APPEARS MORE THAN 10 TIMES ON ONE DATA CARD";
            if (rt::units().is_open(cinout.IERRL)) {
                rt::units().write_line(cinout.IERRL, " THE REPEATED WORD IS  " + name.str() +
                                                         "  INCREASE THE DIMENSION OF IOCCUR IN SUB. GETOP");
                rt::units().write_line(cinout.IERRL, "");
            }
            errout(1, "FINDOP");
            return;
        }
        ioccur(NHITS) = i;
    }
    if (NHITS > 0) NEXT = ioccur(1) + 1;
}

bool read_answer_card(int MENU) {
    int ierr = 0;
    if (narvel()) {
        narvel_reader().ffldin(narvel::cdebug.IN, ierr);
    } else {
        ffldin(cinout.IN, cinout.IOUT, MENU, ierr);
    }
    if (ierr == 1) return false;
    if (card_word(1) == "@") {
        int& in = current_unit();
        if (in == terminal_unit() || in == script_unit()) {
            in = (in == terminal_unit()) ? script_unit() : terminal_unit();
            rt::term_write(kReadingSwitched);
            return false;
        }
    }
    return true;
}

void readi(std::string_view NAME, int& IVAL) {
    read_named(NAME, "READI", 25, [&](int next) {
        IVAL = to_int(card_value(next));
        return std::to_string(IVAL);
    });
}

void readr(std::string_view NAME, double& VAL) {
    read_named(NAME, "READR", 0, [&](int next) {
        VAL = card_value(next);
        return rt::fmt::real(VAL);
    });
}

void readc(std::string_view NAME, std::string& WORD) {
    read_named(NAME, "READC", 0, [&](int next) {
        WORD = rt::fpad(card_word(next).view(), WORD.size());
        return std::string(card_word(next).trimmed());
    });
}

void readi0(int& IVAL) {
    for (;;) {
        if (!read_answer_card(25)) continue;
        if (card_type(1) == kNumber) {
            IVAL = to_int(card_value(1));
            if (narvel()) rt::term_write(rt::fmt::free("READI: IVALUE=", IVAL));
            return;
        }
        if (narvel()) rt::term_write("RETYPE VALUE");
    }
}

}  // namespace ffld
