// The work space of the Maxwell solve.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <complex>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "runtime/farray.hpp"

namespace narvel {

// Storage that the system hands out zeroed, and whose elements are left as they come: sizing
// a vector of it costs only the pages the user touches, not a fill. A large block is a fresh
// anonymous mapping whose pages are zeroed when first touched; a small one comes from calloc.
// For types whose all-zero bytes are the value zero (complex numbers, integers).
template <class T>
struct LazyZeroAllocator {
    using value_type = T;
    using lazy_zero = void;
    // Blocks of at least this many bytes are mapped on their own.
    static constexpr std::size_t kMapFrom = std::size_t(1) << 20;
    LazyZeroAllocator() = default;
    template <class U>
    LazyZeroAllocator(const LazyZeroAllocator<U>&) noexcept {}
    // Asks the system for pages of 2 MB over the first USED elements of a block of N that this
    // allocator mapped, rounded up to whole large pages (a hint: nothing changes where the
    // system has none, or for a small block). A block written through once in order, as the
    // frontal solver writes its equation records, then costs a fault per 2 MB instead of one
    // per 4 KB page.
    static void prefer_large_pages(T* p, std::size_t n, std::size_t used) noexcept {
#ifdef MADV_HUGEPAGE
        if (p == nullptr || n * sizeof(T) < kMapFrom) return;
        constexpr std::size_t large = std::size_t(2) << 20;
        const std::size_t bytes = std::min((std::min(used, n) * sizeof(T) + large - 1) / large * large, n * sizeof(T));
        if (bytes > 0) (void)madvise(p, bytes, MADV_HUGEPAGE);
#else
        (void)p, (void)n, (void)used;
#endif
    }
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = (n == 0 ? 1 : n) * sizeof(T);
        if (bytes >= kMapFrom) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = (n == 0 ? 1 : n) * sizeof(T);
        if (bytes >= kMapFrom)
            munmap(p, bytes);
        else
            std::free(p);
    }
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
    // The modified element matrix (MAXDOFMOD x MAXDOFMOD) of a symmetric solve, whose solver
    // takes the lower triangle packed; empty in an unsymmetric one.
    std::vector<std::complex<double>> ZASYM;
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
    rt::fvec<std::complex<double>> zasym() { return rt::fvec<std::complex<double>>(ZASYM); }
};
inline Frsolmod frsolmod;

}  // namespace narvel
