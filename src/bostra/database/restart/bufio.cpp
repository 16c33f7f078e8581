// wrbuf, rebuf: the record layer of the dump files. Every item is one 64-bit real; 256 of
// them make a record, written as one direct-access record of 2048 bytes or as 64 text lines
// of four E22.14 values, and read back as such a record or as 256 values read list-directed.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "bostra/database/restart/restart.hpp"
#include "ffld/units.hpp"
#include "runtime/format.hpp"
#include "runtime/listread.hpp"
#include "runtime/units.hpp"

namespace bostra {

namespace {

constexpr int kLinesPerRecord = kDumpRecordValues / 4;
// A line of the text form: one blank, four values of 22 characters, the line end.
constexpr int kLineChars = 1 + 4 * kDumpField + 1;
// Integers are carried as 32-bit floats: exact up to 2^24.
constexpr double kLargestInteger = 16777216.0;

bool text_form() { return ciunfor.IUNFOR == 1; }

void write_record() {
    const int unit = ffld::cinout.IDUMP;
    if (text_form()) {
        char text[kLinesPerRecord * kLineChars];
        char* p = text;
        for (int l = 0; l < kLinesPerRecord; ++l) {
            *p++ = ' ';
            for (int k = 1; k <= 4; ++k, p += kDumpField) dump_e22_into(p, cbuff1.BUFF(4 * l + k));
            *p++ = '\n';
        }
        if (!rt::units().write_lines(unit, std::string_view(text, sizeof text)))
            throw DumpError("record " + std::to_string(cbuff1.IREC) + " could not be written");
    } else {
        const auto bytes = std::as_bytes(std::span<const double>(cbuff1.BUFF.data(), kDumpRecordValues));
        if (!rt::units().write_record(unit, cbuff1.IREC, bytes))
            throw DumpError("record " + std::to_string(cbuff1.IREC) + " could not be written");
    }
    ++cbuff1.IREC;
    cbuff1.IPOS = 1;
}

// A value as the text form writes it (E22.14, NaN, Infinity); false for anything else.
bool parse_value(const std::string& tok, double& v) {
    if (tok.empty() || tok.size() > 40) return false;
    std::string t = tok;
    for (char& c : t)
        if (c == 'D' || c == 'd') c = 'E';
    if (t.find_first_of("xXpP") != std::string::npos) return false;  // no hexadecimal floats
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

void read_record() {
    const int unit = ffld::cinout.IDUMP;
    const std::string rec = "record " + std::to_string(cbuff2.IREC);
    if (text_form()) {
        rt::ListIn in(unit);
        for (int i = 1; i <= kDumpRecordValues; ++i) {
            std::string tok;
            const rt::ReadResult r = in.get(tok);
            if (r.stat == rt::IoStat::eof) throw DumpEnd("the file ends within " + rec);
            if (r.stat == rt::IoStat::refused) throw DumpRefusedLine(r.detail);
            if (!r || !parse_value(tok, cbuff2.BUFF(i)))
                throw DumpError(rec + " holds an item that is not a number");
        }
    } else {
        const auto bytes = std::as_writable_bytes(std::span<double>(cbuff2.BUFF.data(), kDumpRecordValues));
        if (rt::units().read_record(unit, cbuff2.IREC, bytes) != rt::IoStat::ok)
            throw DumpEnd("the file ends within " + rec);
    }
    ++cbuff2.IREC;
}

}  // namespace

void dump_e22_into(char* out, double v) {
    // Most items of a dump are zero (the free part of the tables): their field, as E22.14
    // writes it, at once.
    static constexpr char kZero[] = "  0.00000000000000E+00";
    static_assert(sizeof kZero == kDumpField + 1);
    if (v == 0.0 && !std::signbit(v)) {
        std::memcpy(out, kZero, kDumpField);
        return;
    }
    rt::fmt::E_into(out, v, kDumpField, 14);
    // A finite value's field ends in its exponent: E+dd, or +ddd without the letter.
    if (std::isfinite(v) && out[kDumpField - 4] != 'E') {
        // A three-digit exponent: 0.ddd...E+ddd without the leading zero fits 22 columns with
        // a blank in front, so the value stays apart from the one before it.
        rt::fmt::E_into(out, v, kDumpField, 14, 0, 3);
        if (out[0] != ' ') {
            const int z = out[0] == '-' ? 1 : 0;  // the leading zero of 0.ddd
            std::memmove(out + 1, out, static_cast<std::size_t>(z));
            out[0] = ' ';
        }
    }
}

std::string dump_e22(double v) {
    std::string s(kDumpField, ' ');
    dump_e22_into(s.data(), v);
    return s;
}

void wrbuf(int CODE, int IVAL, double RVAL) {
    if (CODE < 0) {
        cbuff1.IPOS = 1;
        cbuff1.IREC = 1;
    }
    if (CODE == 0) {
        // The tail after the last item is zero, so that equal data give equal files.
        for (int i = cbuff1.IPOS; i <= kDumpRecordValues; ++i) cbuff1.BUFF(i) = 0.0;
        write_record();
        return;
    }
    cbuff1.BUFF(cbuff1.IPOS) = (CODE == 1 || CODE == -1) ? static_cast<double>(static_cast<float>(IVAL)) : RVAL;
    if (++cbuff1.IPOS > kDumpRecordValues) write_record();
}

void rebuf(int CODE, int& IVAL, double& RVAL) {
    if (CODE < 0) {
        cbuff2.IPOS = 1;
        cbuff2.IREC = 1;
    }
    if (cbuff2.IPOS == 1) read_record();
    const double v = cbuff2.BUFF(cbuff2.IPOS);
    if (CODE == 1 || CODE == -1) {
        if (!(std::fabs(v) <= kLargestInteger))
            throw DumpError("item " + std::to_string(cbuff2.IPOS) + " of record " + std::to_string(cbuff2.IREC - 1) +
                            " is not an integer of a dump");
        IVAL = static_cast<int>(std::lround(v));
    } else {
        RVAL = v;
    }
    if (++cbuff2.IPOS > kDumpRecordValues) cbuff2.IPOS = 1;
}

int rebuf_int() {
    int i = 0;
    double r = 0;
    rebuf(1, i, r);
    return i;
}

double rebuf_real() {
    int i = 0;
    double r = 0;
    rebuf(2, i, r);
    return r;
}

void rebuf_end() {
    const int unit = ffld::cinout.IDUMP;
    // The writer's closing record: when the last item filled its record, the record written
    // at the end holds no item, but it is part of the dump.
    if (cbuff2.IPOS == 1 && cbuff2.IREC > 1) read_record();
    const std::string after = "the file goes on after its last record " + std::to_string(cbuff2.IREC - 1);
    if (text_form()) {
        std::string line;
        const rt::IoStat st = rt::units().read_line(unit, line);
        if (st == rt::IoStat::refused) throw DumpRefusedLine(rt::units().refusal(unit));
        if (st != rt::IoStat::eof) throw DumpError(after);
    } else {
        std::byte next{};
        if (rt::units().read_record(unit, cbuff2.IREC, std::span<std::byte>(&next, 1)) == rt::IoStat::ok)
            throw DumpError(after);
    }
}

}  // namespace bostra
