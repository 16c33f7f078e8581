// 1-based, column-major array views and small fixed arrays.
//
// The numerical routines index their arrays from 1 and store matrices by columns with an
// explicit leading dimension. These views let the code keep those index formulas as they
// are. Bounds are checked when FE2D_BOUNDS_CHECK is defined (debug and sanitizer builds).
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace rt {

[[noreturn]] inline void bounds_fail(const char* what, long i, long lo, long hi) {
    std::fprintf(stderr, "array bounds: %s index %ld outside %ld..%ld\n", what, i, lo, hi);
    std::abort();
}

#ifdef FE2D_BOUNDS_CHECK
#define FE2D_CHECK_INDEX(what, i, lo, hi) \
    do {                                   \
        if ((i) < (lo) || (i) > (hi)) ::rt::bounds_fail(what, (i), (lo), (hi)); \
    } while (0)
#else
#define FE2D_CHECK_INDEX(what, i, lo, hi) ((void)0)
#endif

// A 1-based vector view over caller storage: v(1) is the first element.
// A length below 0 means "unknown length" and disables the check.
template <class T>
class fvec {
public:
    fvec() = default;
    fvec(T* p, long n) : p_(p), n_(n) {}
    template <class A>
        requires(!std::is_same_v<std::remove_cv_t<A>, fvec>)
    fvec(A& a) : p_(a.data()), n_(static_cast<long>(a.size())) {}  // NOLINT: any contiguous container
    // A read-only view of a writable vector (a view returned by a call included).
    template <class U>
        requires(std::is_same_v<T, const U>)
    fvec(const fvec<U>& a) : p_(a.data()), n_(a.size()) {}  // NOLINT: as a pointer converts

    T& operator()(long i) const {
        if (n_ >= 0) FE2D_CHECK_INDEX("fvec", i, 1L, n_);
        return p_[i - 1];
    }
    // The view that starts at element I (as a routine is handed A(I)).
    fvec from(long i) const {
        if (n_ >= 0) FE2D_CHECK_INDEX("fvec::from", i, 1L, n_ + 1);
        return fvec(p_ + (i - 1), n_ >= 0 ? n_ - (i - 1) : -1);
    }
    T* data() const { return p_; }
    long size() const { return n_; }

private:
    T* p_ = nullptr;
    long n_ = -1;
};

// A 1-based column-major matrix view: a(i, j) is element (i - 1) + (j - 1) * ld.
// NCOL below 0 means "unknown number of columns".
template <class T>
class fmat {
public:
    fmat() = default;
    fmat(T* p, long ld, long ncol = -1) : p_(p), ld_(ld), ncol_(ncol) {}
    // A read-only view of a writable matrix.
    template <class U>
        requires(std::is_same_v<T, const U>)
    fmat(const fmat<U>& a) : p_(a.data()), ld_(a.ld()), ncol_(a.ncol()) {}  // NOLINT: as a pointer converts

    T& operator()(long i, long j) const {
        FE2D_CHECK_INDEX("fmat row", i, 1L, ld_);
        if (ncol_ >= 0) FE2D_CHECK_INDEX("fmat column", j, 1L, ncol_);
        return p_[(i - 1) + (j - 1) * ld_];
    }
    // Column J as a vector view.
    fvec<T> col(long j) const { return fvec<T>(&(*this)(1, j), ld_); }
    T* data() const { return p_; }
    long ld() const { return ld_; }
    long ncol() const { return ncol_; }

private:
    T* p_ = nullptr;
    long ld_ = 0;
    long ncol_ = -1;
};

// A 1-based three-index column-major view: a(i, j, k).
template <class T>
class farr3 {
public:
    farr3() = default;
    farr3(T* p, long n1, long n2, long n3 = -1) : p_(p), n1_(n1), n2_(n2), n3_(n3) {}
    T& operator()(long i, long j, long k) const {
        FE2D_CHECK_INDEX("farr3 index 1", i, 1L, n1_);
        FE2D_CHECK_INDEX("farr3 index 2", j, 1L, n2_);
        if (n3_ >= 0) FE2D_CHECK_INDEX("farr3 index 3", k, 1L, n3_);
        return p_[(i - 1) + n1_ * ((j - 1) + n2_ * (k - 1))];
    }
    T* data() const { return p_; }

private:
    T* p_ = nullptr;
    long n1_ = 0, n2_ = 0, n3_ = -1;
};

// A 1-based four-index column-major view: a(i, j, k, l).
template <class T>
class farr4 {
public:
    farr4() = default;
    farr4(T* p, long n1, long n2, long n3, long n4 = -1) : p_(p), n1_(n1), n2_(n2), n3_(n3), n4_(n4) {}
    T& operator()(long i, long j, long k, long l) const {
        FE2D_CHECK_INDEX("farr4 index 1", i, 1L, n1_);
        FE2D_CHECK_INDEX("farr4 index 2", j, 1L, n2_);
        FE2D_CHECK_INDEX("farr4 index 3", k, 1L, n3_);
        if (n4_ >= 0) FE2D_CHECK_INDEX("farr4 index 4", l, 1L, n4_);
        return p_[(i - 1) + n1_ * ((j - 1) + n2_ * ((k - 1) + n3_ * (l - 1)))];
    }
    T* data() const { return p_; }

private:
    T* p_ = nullptr;
    long n1_ = 0, n2_ = 0, n3_ = 0, n4_ = -1;
};

// A fixed-size owning array indexed from 1, for the fixed tables of the global data blocks.
template <class T, std::size_t N>
struct Arr1 {
    std::array<T, N> a{};

    T& operator()(long i) {
        FE2D_CHECK_INDEX("Arr1", i, 1L, static_cast<long>(N));
        return a[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(long i) const {
        FE2D_CHECK_INDEX("Arr1", i, 1L, static_cast<long>(N));
        return a[static_cast<std::size_t>(i - 1)];
    }
    void fill(const T& v) { a.fill(v); }
    T* data() { return a.data(); }
    const T* data() const { return a.data(); }
    static constexpr std::size_t size() { return N; }
    fvec<T> view() { return fvec<T>(a.data(), static_cast<long>(N)); }
    fvec<const T> view() const { return fvec<const T>(a.data(), static_cast<long>(N)); }
    auto begin() { return a.begin(); }
    auto end() { return a.end(); }
    auto begin() const { return a.begin(); }
    auto end() const { return a.end(); }
    friend bool operator==(const Arr1&, const Arr1&) = default;
};

// A fixed-size owning M x N matrix, column-major, indexed from 1.
template <class T, std::size_t M, std::size_t N>
struct Arr2 {
    std::array<T, M * N> a{};

    T& operator()(long i, long j) {
        FE2D_CHECK_INDEX("Arr2 row", i, 1L, static_cast<long>(M));
        FE2D_CHECK_INDEX("Arr2 column", j, 1L, static_cast<long>(N));
        return a[static_cast<std::size_t>((i - 1) + (j - 1) * static_cast<long>(M))];
    }
    const T& operator()(long i, long j) const {
        FE2D_CHECK_INDEX("Arr2 row", i, 1L, static_cast<long>(M));
        FE2D_CHECK_INDEX("Arr2 column", j, 1L, static_cast<long>(N));
        return a[static_cast<std::size_t>((i - 1) + (j - 1) * static_cast<long>(M))];
    }
    void fill(const T& v) { a.fill(v); }
    T* data() { return a.data(); }
    const T* data() const { return a.data(); }
    fmat<T> view() { return fmat<T>(a.data(), static_cast<long>(M), static_cast<long>(N)); }
    fmat<const T> view() const { return fmat<const T>(a.data(), static_cast<long>(M), static_cast<long>(N)); }
    static constexpr std::size_t rows() { return M; }
    static constexpr std::size_t cols() { return N; }
    friend bool operator==(const Arr2&, const Arr2&) = default;
};

// A fixed-size owning N1 x N2 x N3 array, column-major, indexed from 1.
template <class T, std::size_t N1, std::size_t N2, std::size_t N3>
struct Arr3 {
    std::array<T, N1 * N2 * N3> a{};

    T& operator()(long i, long j, long k) { return a[index(i, j, k)]; }
    const T& operator()(long i, long j, long k) const { return a[index(i, j, k)]; }
    void fill(const T& v) { a.fill(v); }
    T* data() { return a.data(); }
    const T* data() const { return a.data(); }
    farr3<T> view() { return farr3<T>(a.data(), static_cast<long>(N1), static_cast<long>(N2), static_cast<long>(N3)); }
    farr3<const T> view() const {
        return farr3<const T>(a.data(), static_cast<long>(N1), static_cast<long>(N2), static_cast<long>(N3));
    }
    friend bool operator==(const Arr3&, const Arr3&) = default;

private:
    static std::size_t index(long i, long j, long k) {
        FE2D_CHECK_INDEX("Arr3 index 1", i, 1L, static_cast<long>(N1));
        FE2D_CHECK_INDEX("Arr3 index 2", j, 1L, static_cast<long>(N2));
        FE2D_CHECK_INDEX("Arr3 index 3", k, 1L, static_cast<long>(N3));
        return static_cast<std::size_t>((i - 1) + static_cast<long>(N1) * ((j - 1) + static_cast<long>(N2) * (k - 1)));
    }
};

// A fixed-size owning N1 x N2 x N3 x N4 array, column-major, indexed from 1.
template <class T, std::size_t N1, std::size_t N2, std::size_t N3, std::size_t N4>
struct Arr4 {
    std::array<T, N1 * N2 * N3 * N4> a{};

    T& operator()(long i, long j, long k, long l) { return a[index(i, j, k, l)]; }
    const T& operator()(long i, long j, long k, long l) const { return a[index(i, j, k, l)]; }
    void fill(const T& v) { a.fill(v); }
    T* data() { return a.data(); }
    const T* data() const { return a.data(); }
    static constexpr std::size_t size() { return N1 * N2 * N3 * N4; }
    farr4<T> view() {
        return farr4<T>(a.data(), static_cast<long>(N1), static_cast<long>(N2), static_cast<long>(N3), static_cast<long>(N4));
    }

private:
    static std::size_t index(long i, long j, long k, long l) {
        FE2D_CHECK_INDEX("Arr4 index 1", i, 1L, static_cast<long>(N1));
        FE2D_CHECK_INDEX("Arr4 index 2", j, 1L, static_cast<long>(N2));
        FE2D_CHECK_INDEX("Arr4 index 3", k, 1L, static_cast<long>(N3));
        FE2D_CHECK_INDEX("Arr4 index 4", l, 1L, static_cast<long>(N4));
        const auto n1 = static_cast<long>(N1), n2 = static_cast<long>(N2), n3 = static_cast<long>(N3);
        return static_cast<std::size_t>((i - 1) + n1 * ((j - 1) + n2 * ((k - 1) + n3 * (l - 1))));
    }
};

// A growable 1-based owning vector (narvel allocates its tables from sizes read at run time).
template <class T>
class Vec1 {
public:
    Vec1() = default;
    explicit Vec1(long n, const T& v = T()) : v_(static_cast<std::size_t>(n > 0 ? n : 0), v) {}
    T& operator()(long i) {
        FE2D_CHECK_INDEX("Vec1", i, 1L, static_cast<long>(v_.size()));
        return v_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(long i) const {
        FE2D_CHECK_INDEX("Vec1", i, 1L, static_cast<long>(v_.size()));
        return v_[static_cast<std::size_t>(i - 1)];
    }
    void resize(long n, const T& v = T()) { v_.resize(static_cast<std::size_t>(n > 0 ? n : 0), v); }
    void assign(long n, const T& v) { v_.assign(static_cast<std::size_t>(n > 0 ? n : 0), v); }
    long size() const { return static_cast<long>(v_.size()); }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    fvec<T> view() { return fvec<T>(v_.data(), size()); }
    fvec<const T> view() const { return fvec<const T>(v_.data(), size()); }
    std::vector<T>& std() { return v_; }
    const std::vector<T>& std() const { return v_; }

private:
    std::vector<T> v_;
};

}  // namespace rt
