// store: a ring store of keyed real records in a caller's buffer. Records are appended at the
// next free position; when the buffer or the slots run out, the records of the previous lap
// (the old list) are dropped from the oldest on, and once the end of the buffer is reached
// the current records become the old ones and storing starts again at position 1.
#include "bostra/database/restart/restart.hpp"
#include "ffld/messages.hpp"
#include "ffld/units.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

int& cur_head() { return cstore.ISTORE(1); }
int& cur_tail() { return cstore.ISTORE(2); }
int& old_head() { return cstore.ISTORE(3); }
int& free_head() { return cstore.ISTORE(4); }
int& next_pos() { return cstore.ISTORE(5); }

[[noreturn]] void stop(const char* line) {
    rt::units().write_line(rt::kTerminalOut, line);
    ffld::sstop(0, "STORE");
}

// The current list becomes the old list; storing starts again at position 1.
void new_lap() {
    old_head() = cur_head();
    cur_head() = 0;
    cur_tail() = 0;
    next_pos() = 1;
}

}  // namespace

void store(rt::fvec<double> BUFFER, int LBUF, rt::fvec<int> KEYS, int NSLOT, rt::fvec<int> NEXT,
           rt::fvec<int> START, int KEY, rt::fvec<double> RECORD, int M, int MODE, int& FOUND) {
    if (MODE == 0) {
        cur_head() = 0, cur_tail() = 0, old_head() = 0, free_head() = 1, next_pos() = 1;
        for (int i = 1; i <= NSLOT; ++i) {
            KEYS(i) = 0;
            START(i) = 0;
            NEXT(i) = i + 1;
        }
        if (NSLOT >= 1) NEXT(NSLOT) = 0;
        return;
    }
    if (MODE == -1) {
        if (M > LBUF) stop("BUFFER TO SHORT !");
        auto room = [&] { return (old_head() != 0 ? START(old_head()) - 1 : LBUF) - next_pos() + 1; };
        while (room() < M || free_head() == 0) {
            if (free_head() == 0) rt::units().write_line(rt::kTerminalOut, "WARNING! AN ELEMENT LIST TOO SHORT!");
            if (old_head() == 0) new_lap();
            // A store without slots, or with nothing left to drop, cannot take the record.
            if (old_head() == 0) stop("WRONG INPUT IN ROUTINE STORE");
            const int s = old_head();
            old_head() = NEXT(s);
            KEYS(s) = 0;
            NEXT(s) = free_head();
            free_head() = s;
        }
        const int s = free_head();
        free_head() = NEXT(s);
        NEXT(s) = 0;
        if (cur_tail() != 0) NEXT(cur_tail()) = s;
        else cur_head() = s;
        cur_tail() = s;
        KEYS(s) = KEY;
        START(s) = next_pos();
        for (int i = 1; i <= M; ++i) BUFFER(next_pos() + i - 1) = RECORD(i);
        if (next_pos() + M - 1 < LBUF) next_pos() += M;
        else new_lap();
        return;
    }
    if (MODE == 1) {
        FOUND = 0;
        for (int head : {cur_head(), old_head()})
            for (int s = head, steps = 0; s != 0 && steps < NSLOT; s = NEXT(s), ++steps) {
                if (KEYS(s) != KEY) continue;
                if (START(s) + M - 1 > LBUF) stop("WRONG INPUT IN ROUTINE STORE");
                FOUND = 1;
                for (int i = 1; i <= M; ++i) RECORD(i) = BUFFER(START(s) + i - 1);
                return;
            }
    }
}

}  // namespace bostra
