// A program's registry of its global data blocks: every block by its qualified name, and one
// call that puts them all back to their initial values, the values they hold when a run
// starts. Each program keeps one (bostra::run_state(), narvel::run_state()); tests call its
// reset instead of resetting blocks by hand, so that two tests never see each other's run.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace rt {

class BlockRegistry {
public:
    // Registers BLOCK under NAME ("bostra::cunew"). Its reset ends the block's life and starts
    // it again in place as a static object starts: its bytes zeroed, then constructed. No
    // temporary of the block's size is built, whatever its size.
    template <class T>
    void add(std::string_view NAME, T& BLOCK) {
        static_assert(std::is_default_constructible_v<T> && !std::is_const_v<T>);
        entries_.push_back({std::string(NAME), sizeof(T), [&BLOCK] {
                                std::destroy_at(&BLOCK);
                                std::memset(static_cast<void*>(&BLOCK), 0, sizeof(T));
                                std::construct_at(&BLOCK);
                            }});
    }

    // Registers a block whose words are of no meaning from one use to the next (a work area,
    // a buffer) with the reset that gives it its initial state without rewriting those words.
    template <class T>
    void add(std::string_view NAME, T& BLOCK, std::function<void(T&)> RESET) {
        entries_.push_back({std::string(NAME), sizeof(T), [&BLOCK, RESET] { RESET(BLOCK); }});
    }

    // Registers a table that the program computes once at start-up, before any command, and
    // never changes (the quadrature rules, the coefficients of the shape functions): it holds
    // the same values at the start of every run, and the reset leaves it as it is.
    template <class T>
    void table(std::string_view NAME, T& BLOCK) {
        entries_.push_back({std::string(NAME), sizeof(T), nullptr});
        (void)BLOCK;
    }

    // Puts every block but the start-up tables back to its initial value.
    void reset_all() const {
        for (const Entry& e : entries_)
            if (e.reset) e.reset();
    }

    // The registered names, in the order of registration.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const Entry& e : entries_) out.push_back(e.name);
        return out;
    }

    // The bytes of all registered blocks.
    std::size_t bytes() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.size;
        return n;
    }

private:
    struct Entry {
        std::string name;
        std::size_t size;
        std::function<void()> reset;
    };
    std::vector<Entry> entries_;
};

}  // namespace rt
