// Test support: installs a program's profile for the lifetime of a scope (the profile
// installed before comes back afterwards), with the numerical kernels' traces and messages as
// both programs install them. Tests that include this link bostra_run_state and narvel_blocks,
// where the two programs' profiles live.
#pragma once

#include "bostra/menus/run_state/profile.hpp"
#include "gutil/kernel_services.hpp"
#include "narvel/blocks/profile.hpp"
#include "runtime/profile.hpp"

namespace test {

enum class Program { bostra, narvel };

inline rt::Profile profile_of(Program p) { return p == Program::narvel ? narvel::profile() : bostra::profile(); }

class ProgramProfile {
public:
    explicit ProgramProfile(Program p) : ProgramProfile(profile_of(p)) {}
    explicit ProgramProfile(const rt::Profile& p) : old_(rt::cprofile) {
        rt::install_profile(p);
        gutil::install_kernel_services();
    }
    ~ProgramProfile() { rt::cprofile = old_; }
    ProgramProfile(const ProgramProfile&) = delete;
    ProgramProfile& operator=(const ProgramProfile&) = delete;

private:
    rt::Cprofile old_;
};

}  // namespace test
