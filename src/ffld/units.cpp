// bostra's unit table (unitno) and the opening of a project's files (opfil).
#include "ffld/units.hpp"

#include <string>

#include "ffld/card.hpp"
#include "ffld/messages.hpp"
#include "runtime/stop.hpp"
#include "runtime/units.hpp"

namespace ffld {

void unitno() { cinout = Cinout{}; }

namespace {

void build_names(const std::string& name) {
    cflnam.NAME(1) = "decks/" + name + ".com";
    cflnam.NAME(2) = "decks/" + name + ".err";
    cflnam.NAME(3).clear();
    cflnam.NAME(4) = "data/" + name + ".sav";
    cflnam.NAME(5) = "decks/" + name + ".out";
}

// A project name may not lead outside the working directory.
bool safe_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Opens one of the project's files; a failing open ends the run with a message.
void must_open(int unit, const rt::OpenSpec& spec) {
    std::string err;
    if (!rt::units().open(unit, spec, &err)) rt::fail_run(" *** UNABLE TO OPEN FILE " + err);
}

}  // namespace

void opfil() {
    iodati.MAXFLD = 128;
    bool from_deck = iodati.ITYPE(1) == kWord;
    std::string name = "deck";
    if (from_deck) {
        name = std::string(iodatc.WORD(1).trimmed());
        // A word longer than 8 characters is kept whole in the title block.
        if (ctitle.LTITLE > 8 && ctitle.TITLE.sub(1, 8) == iodatc.WORD(1).view())
            name = std::string(ctitle.TITLE.trimmed());
    }
    lower(name);
    if (from_deck && !safe_name(name)) {
        ffldou(22, 2, "** PROJECT NAME MAY NOT CONTAIN '/' OR '..': " + name);
        name = "deck";
        from_deck = false;
    }
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".com") == 0) name.resize(name.size() - 4);
    cpname.PNAME = name;
    build_names(name);

    if (!from_deck) {
        cinout.IN = cinout.ITERM;
    } else {
        std::string err;
        if (rt::units().open(kDeckUnit, rt::OpenSpec{std::string(cflnam.NAME(1).trimmed())}, &err)) {
            cinout.IN = kDeckUnit;
        } else {
            cinout.IN = cinout.ITERM;
            ffldou(22, 2, "** UNKNOWN DECK NAME **");
            ffldou(0, 5, "** DEFAULT NAME TAKEN    DECK.COM");
            build_names(name);
        }
    }

    using rt::Access;
    using rt::Form;
    using rt::OpenSpec;
    using rt::Status;
    must_open(cinout.ILOG, OpenSpec{std::string(cflnam.NAME(5).trimmed())});
    must_open(cinout.IREPLAY,
              OpenSpec{"for50", Form::unformatted, Access::direct, Status::unknown, rt::Action::readwrite, 256});
    must_open(cinout.IERRL, OpenSpec{std::string(cflnam.NAME(2).trimmed())});
    must_open(cinout.ISCR40, OpenSpec{"", Form::formatted, Access::sequential, Status::scratch});
    must_open(cinout.ISCR80,
              OpenSpec{"", Form::unformatted, Access::direct, Status::scratch, rt::Action::readwrite, 20000});
    must_open(kScratch15, OpenSpec{"", Form::formatted, Access::sequential, Status::scratch});
    must_open(cinout.ISCR66,
              OpenSpec{"", Form::unformatted, Access::direct, Status::scratch, rt::Action::readwrite, 600});
    must_open(kFrontUnit, OpenSpec{"data/front", Form::unformatted});
}

}  // namespace ffld
