#pragma once
// The few C++20 library parts that the web build's standard library (libc++ of Debian's
// Emscripten) lacks: <coroutine> (it has only <experimental/coroutine>), std::bit_cast,
// and std::from_chars / std::to_chars for floating-point numbers. Code that needs them uses
// the names here; where the library has them these are the standard ones.
//
// The replacement number reader and writer stay exact: they hand the text the standard
// grammar allows to the C library's correctly rounded strtod / printf (C locale), so a
// number reads and writes the same digits on both builds. They are compiled on every
// toolchain (`portable::`), so the native tests check them against the standard library.
#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace lanesmith::compat {

// The bits of `from` as a `To` of the same size.
template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "BitCast needs trivially copyable types");
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

namespace portable {

// std::from_chars for floating point: the longest prefix of [first, last) the format's
// grammar takes ("-" only in front, no "+", no blanks, no hex; inf and nan allowed);
// invalid_argument with `value` untouched when none; result_out_of_range with `value`
// untouched when the number overflows or underflows to zero.
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 std::chars_format format = std::chars_format::general);

// std::to_chars for a double in `format` with `precision` digits, exactly rounded;
// value_too_large (ptr == last) when it does not fit.
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
// std::to_chars for a double without a format: the shortest text that reads back as
// `value`, fixed or scientific, whichever is shorter (fixed on a tie).
std::to_chars_result ToChars(char* first, char* last, double value);

}  // namespace portable

#if defined(__cpp_lib_to_chars)
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value,
                                 std::chars_format format = std::chars_format::general) {
    return std::from_chars(first, last, value, format);
}
inline std::to_chars_result ToChars(char* first, char* last, double value,
                                    std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
#else
using portable::FromChars;
using portable::ToChars;
#endif

}  // namespace lanesmith::compat
