// One entry of a service table. A lower component that must call a routine a program folder
// owns declares a small table of these with an accessor (foo_services()); the owner installs
// its functions at start-up and tests install fakes. Calling an entry that nobody installed
// ends the run with a message naming the entry and status 1: never a silent default.
//
//   struct WindowServices {
//       rt::Service<void(int MENU)> drmenu{"ffld::window_services().drmenu"};
//       template <class F> void each(F&& f) { f(drmenu); }   // every entry, for the table test
//   };
#pragma once

#include <concepts>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace rt {

// Writes " *** SERVICE NOT INSTALLED: NAME" on the terminal and ends the run with status 1.
[[noreturn]] void service_missing(std::string_view name);

template <class Sig>
class Service;

template <class R, class... A>
class Service<R(A...)> {
public:
    using Result = R;
    explicit Service(std::string_view name) : name_(name) {}

    // Installs F (any callable of this signature).
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Service> && std::is_invocable_r_v<R, F&, A...>)
    Service& operator=(F&& f) {
        fn_ = std::forward<F>(f);
        return *this;
    }

    R operator()(A... a) const {
        if (!fn_) service_missing(name_);
        return fn_(std::forward<A>(a)...);
    }

    bool installed() const { return static_cast<bool>(fn_); }
    void uninstall() { fn_ = nullptr; }
    std::string_view name() const { return name_; }

private:
    std::string_view name_;
    std::function<R(A...)> fn_;
};

}  // namespace rt
