// Test support: a fresh expression evaluator as bostra starts it: empty tables and store, its
// services installed, the number of equations read from ceqsys, the system variables entered.
// Tests that include this link evalexp and bostra_run_state.
#pragma once

#include "bostra/database/dbase21/ceqsys.hpp"
#include "evalexp/blocks.hpp"
#include "evalexp/evalexp.hpp"
#include "evalexp/tables.hpp"

namespace test {

inline void reset_evaluator() {
    evalexp::b1 = {};
    evalexp::b2 = {};
    evalexp::b3 = {};
    evalexp::b3a = {};
    evalexp::b4 = {};
    evalexp::b5 = {};
    evalexp::calc1a = {};
    evalexp::calc1b = {};
    evalexp::clac1c = {};
    evalexp::evstat = {};
    evalexp::install_services();
    evalexp::problem_services().nreqns = [] { return bostra::ceqsys.NREQNS; };
    evalexp::initeval();
}

}  // namespace test
