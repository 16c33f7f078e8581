// The work space of the Maxwell solve.
#pragma once

#include <complex>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "runtime/farray.hpp"

namespace narvel {

// Storage that the system hands out zeroed (calloc: a large block is a fresh anonymous
// mapping whose pages are zeroed when first touched), and whose elements are left as they
// come: sizing a vector of it costs only the pages the user touches, not a fill. For types
// whose all-zero bytes are the value zero (complex numbers, integers).
template <class T>
struct LazyZeroAllocator {
    using value_type = T;
    using lazy_zero = void;
    LazyZeroAllocator() = default;
    template <class U>
    LazyZeroAllocator(const LazyZeroAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Value-initialisation leaves the zeroed bytes alone; every other construction as usual.
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const LazyZeroAllocator<U>&) const noexcept { return true; }
};

struct Frsolmod {
    // Length of the frontal solver's complex work array, read with the mesh section of
    // "files/input" by the initial mesh generator; the solve only reads it.
    int MFRSOL = 0;
    // Largest number of local dofs (E and P together) of an element of the last solve, which
    // sizes ZALOC and ZBLOC; MAXDOFMOD the largest number of dofs of a modified element (the
    // solver's count, which a hanging vertex makes larger than the local one).
    int MAXDOF = 0;
    int MAXDOFMOD = 0;
    // Next free position in IDESVE while the prefront hands over the destination vectors.
    int NPDESV = 0;
    // Allocated for the duration of a solve only (empty between solves):
    // The frontal solver's work array (MFRSOL), zero when sized; only the pages the
    // elimination touches cost memory and time.
    std::vector<std::complex<double>, LazyZeroAllocator<std::complex<double>>> ZWORKFRS;
    std::vector<std::complex<double>> ZALOC;     // local element matrix (MAXDOF x MAXDOF)
    std::vector<std::complex<double>> ZBLOC;     // local element load (MAXDOF)
    std::vector<int> NDESVE;                     // per element: length and first position (2 x NUMEL)
    std::vector<int> IDESVE;                     // the destination vectors, one after another
    // The element of each solver index IEL (1..NUMEL), filled in the second pass of the
    // solve (an active element, or minus the element an infinite element belongs to) and
    // released with the other arrays.
    std::vector<int> NELIEL;
    // Global flag: while it is not 0 the call-backs deliver no element data and store no
    // solution. The solve sets it to 0; nothing else writes it.
    int contrf = 0;

    rt::fmat<std::complex<double>> zaloc() {
        return rt::fmat<std::complex<double>>(ZALOC.data(), MAXDOF, MAXDOF);
    }
    rt::fvec<std::complex<double>> zbloc() { return rt::fvec<std::complex<double>>(ZBLOC); }
};
inline Frsolmod frsolmod;

}  // namespace narvel
