// The STORAGE module: SAVE and RECOVER of the whole data base (dump files on the dump unit),
// the record layer of all dump files (wrbuf, rebuf), the user-data hooks of the dumps
// (userdout, userdin), and the ring store of keyed records (store).
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bostra/database/dbase21/dbase_blocks.hpp"
#include "ffld/cards.hpp"

#include "runtime/farray.hpp"

namespace bostra {

inline constexpr int kDumpRecordValues = 256;
inline constexpr int kDumpRecordBytes = 8 * kDumpRecordValues;

// The output buffer of the dump files: the position in the buffer (1 to 256), the number of
// the next record, the buffer.
struct Cbuff1 {
    int IPOS = 1;
    int IREC = 1;
    rt::Arr1<double, kDumpRecordValues> BUFF;
};
inline Cbuff1 cbuff1;

// The input buffer, laid out as the output buffer.
struct Cbuff2 {
    int IPOS = 1;
    int IREC = 1;
    rt::Arr1<double, kDumpRecordValues> BUFF;
};
inline Cbuff2 cbuff2;

// The form of the dump files: 1 formatted text, 0 (any other value) unformatted direct access.
struct Ciunfor {
    int IUNFOR = 0;
};
inline Ciunfor ciunfor;

// The ring store: head and tail of the list of current records, head of the list of old
// records, head of the free slots, next free position in the buffer.
struct Cstore {
    rt::Arr1<int, 5> ISTORE;
};
inline Cstore cstore;

// A dump file that could not be written or read: what went wrong, without the file name.
// wrbuf and rebuf throw it; their callers name the file and decide what follows.
class DumpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A dump file that ends before its reader does.
class DumpEnd : public DumpError {
public:
    using DumpError::DumpError;
};
// A line of a text dump that holds a control character: what() is the unit table's reason,
// naming the file, the line and the character's code.
class DumpRefusedLine : public DumpError {
public:
    using DumpError::DumpError;
};

// The STORAGE menu of the module menu.
void dump();
// Its cards (STORAGE at the module menu, after a problem is chosen): SAVE, RECOVER and END, each
// taking FILE=name (a word: data/NAME instead of the project's dump) and UNFORM (the text form)
// in any order, besides "?" (a topic word) and H (a count).
std::span<const ffld::CardShape> storage_cards();

// Writes the dump of the data base with the arrays UOLD and UNEW (leading dimension ICOLU)
// into the file NAME. The file is written beside its target first and replaces it only once
// it is complete; on failure a message names the file, an older file of that name is left as
// it was and nothing in memory changes. True when the file was written.
bool dumpout(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, std::string_view NAME);

// Reads the dump file NAME back into the data base and the arrays, as they were saved (a
// SAVE of the recovered data base writes the same file). The file is read and checked whole
// before anything changes; a file that is missing, not a regular file, cut short, longer than
// its last record, of the other form, of a larger system, with a TIME, DT or coordinate that
// is not a finite number, or otherwise not a dump of this data base is refused with a
// message, and nothing changes. True when the data base was replaced.
bool dumpin(rt::fmat<double> UOLD, rt::fmat<double> UNEW, int ICOLU, std::string_view NAME);

// Writes a dump file through WRITE (items through wrbuf, the unit opened in the form of
// ciunfor) into a temporary file beside NAME, and puts it in NAME's place once it has been
// written and closed without error. On failure the temporary file is removed, an earlier file
// NAME stays as it was, and WHY says what went wrong (LEFT_ALONE: NAME is no regular file and
// was not touched).
struct DumpFileFault {
    std::string why;
    bool left_alone = false;
};
DumpFileFault write_dump_file(std::string_view NAME, const std::function<void()>& write);

// The active elements of a stored tree (nrelin initial elements, NRELEM active ones, the
// family table TREE) in the order of nelcon, with the nickname row findno gives each. Throws
// DumpError unless the walk meets exactly NRELEM elements, every family at most once and below
// its own father, and rows within the table that no two elements share. FAMILIES, when given,
// receives a mark (1) for each family of the tree, by family number (0 to 7750).
void walk_stored_tree(int nrelin, int NRELEM, const Ctree& TREE, std::vector<int>& order, std::vector<int>& rows,
                      std::vector<char>* families = nullptr);

// The record layer on the dump unit, in the form of ciunfor. wrbuf: code -1 (or -2) starts a
// new file; codes -1 and 1 store the integer IVAL, -2 and 2 the real RVAL; 0 writes out the
// current record. rebuf: codes -1 and -2 start a new file; codes 1 and -1 deliver an integer
// in IVAL, 2 and -2 a real in RVAL. Both throw DumpError when the file fails them (rebuf
// DumpRefusedLine for a line of a text dump that holds a control character).
void wrbuf(int CODE, int IVAL, double RVAL);
void rebuf(int CODE, int& IVAL, double& RVAL);
// The next item of the current file as an integer (rebuf code 1) or a real (code 2).
int rebuf_int();
double rebuf_real();
// After the last item of a dump: throws DumpError when the file holds anything after the
// record that item came from (after the closing record that wrbuf's code 0 writes past it
// when the item ended its record; a file without that record is cut short, DumpEnd).
void rebuf_end();

// One value of a text dump: E22.14 (a three-digit exponent keeps its E and drops the leading
// zero of the mantissa, so that the field still starts with a blank). dump_e22_into writes
// the kDumpField characters into OUT.
inline constexpr int kDumpField = 22;
std::string dump_e22(double v);
void dump_e22_into(char* out, double v);

// The user data of every dump: TIME and DT of ctime.
void userdout();
void userdin();

// The ring store of keyed records in the buffer BUFFER (LBUF values) with NSLOT slots (KEYS,
// NEXT, START): MODE 0 initialises, -1 stores RECORD(1..M) under KEY, 1 retrieves the record
// of KEY into RECORD (FOUND = 1) or reports its absence (FOUND = 0).
void store(rt::fvec<double> BUFFER, int LBUF, rt::fvec<int> KEYS, int NSLOT, rt::fvec<int> NEXT,
           rt::fvec<int> START, int KEY, rt::fvec<double> RECORD, int M, int MODE, int& FOUND);

}  // namespace bostra
