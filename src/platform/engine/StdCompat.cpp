/*
 * Turns text into floating-point numbers and back through the C library, shielded from the process
 * locale and from the C reader's wider grammar. Reading takes two steps: Scan finds how far the
 * number reaches and of what kind it is, then Read converts just that stretch, or builds an
 * infinity or NaN itself. Writing formats into a temporary and copies it out without a terminator.
 * The shortest form comes from writing with more and more digits and reading each attempt back, so
 * it relies on both halves.
 */
#include "platform/engine/StdCompat.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace lanesmith::compat::portable {
namespace {

// The C library reads and writes numbers in the thread's locale; these calls run in the C
// locale for as long as they last, whatever the process set.
class CLocaleScope {
public:
    // uselocale changes the calling thread only and returns what was set before, which the
    // destructor puts back. Under a locale with a decimal comma, strtod would stop at the point of
    // "1.5" and printf would write "1,5".
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t previous_;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [p, last) starts with `word` (lower case), letters in any case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    // [p, last) need not be terminated, so running out of text before `word` ends counts as a
    // mismatch.
    for (; *word; ++word, ++p)
        if (p == last || Lower(*p) != *word) return false;
    return true;
}

// What the grammar takes of [first, last).
struct Scanned {
    const char* end = nullptr;  // null: no number at all
    enum class Kind { Number, Infinity, NaN } kind = Kind::Number;
    bool negative = false;
    // Set by the digits before the exponent only; lets Read tell a true zero such as "0e5" from
    // "1e-400", which underflows to zero.
    bool nonzeroDigit = false;
};

Scanned Scan(const char* first, const char* last, std::chars_format format) {
    Scanned s;
    const char* p = first;
    if (p != last && *p == '-') {
        s.negative = true;
        ++p;
    }
    if (StartsWithWord(p, last, "inf")) {
        s.kind = Scanned::Kind::Infinity;
        s.end = StartsWithWord(p, last, "infinity") ? p + 8 : p + 3;
        return s;
    }
    if (StartsWithWord(p, last, "nan")) {
        s.kind = Scanned::Kind::NaN;
        s.end = p + 3;
        // nan(chars): letters, digits and underscores between the parentheses.
        const char* q = s.end;
        if (q != last && *q == '(') {
            for (++q; q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') ||
                                    *q == '_');
                 ++q) {
            }
            // A group that is unclosed or holds another character is left out: "nan(a-b)" ends
            // after "nan".
            if (q != last && *q == ')') s.end = q + 1;
        }
        return s;
    }
    std::size_t digits = 0;
    for (; p != last && IsDigit(*p); ++p, ++digits) s.nonzeroDigit = s.nonzeroDigit || *p != '0';
    if (p != last && *p == '.')
        for (++p; p != last && IsDigit(*p); ++p, ++digits)
            s.nonzeroDigit = s.nonzeroDigit || *p != '0';
    // A point alone is no number, while "5." and ".5" each have a digit and pass.
    if (digits == 0) return s;
    bool exponent = false;
    if (format != std::chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        // q runs ahead and p follows only once a digit is found, so "1e+" reads as "1" and leaves
        // "e+" unread.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;
            exponent = true;
        }
    }
    if (format == std::chars_format::scientific && !exponent) return s;
    s.end = p;
    return s;
}

// The pointer only picks the overload by its type. Each type has its own C reader, because going
// through double could round a float twice.
float ReadC(const char* text, float*) {
    return std::strtof(text, nullptr);
}
double ReadC(const char* text, double*) {
    return std::strtod(text, nullptr);
}
long double ReadC(const char* text, long double*) {
    return std::strtold(text, nullptr);
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value,
                            std::chars_format format) {
    const Scanned s = Scan(first, last, format);
    if (!s.end) return {first, std::errc::invalid_argument};
    const T sign = s.negative ? T(-1) : T(1);
    switch (s.kind) {
        case Scanned::Kind::Infinity:
            value = sign * std::numeric_limits<T>::infinity();
            return {s.end, std::errc()};
        case Scanned::Kind::NaN:
            value = std::copysign(std::numeric_limits<T>::quiet_NaN(), sign);
            return {s.end, std::errc()};
        case Scanned::Kind::Number:
            break;
    }
    // The C reader wants a terminated string, and one with only what the grammar took: it
    // would also read a hex number or a "+" exponent-less tail the grammar refuses.
    const std::string text(first, s.end);
    T read;
    {
        const CLocaleScope c;
        read = ReadC(text.c_str(), static_cast<T*>(nullptr));
    }
    // Subnormal results pass, being neither infinite nor zero. On a range error the returned
    // pointer still stands past the number, so a caller can go on from there.
    if (std::isinf(read) || (read == 0 && s.nonzeroDigit))
        return {s.end, std::errc::result_out_of_range};
    value = read;
    return {s.end, std::errc()};
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return Read(first, last, value, format);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return Read(first, last, value, format);
}

std::from_chars_result FromChars(const char* first, const char* last, long double& value,
                                 std::chars_format format) {
    return Read(first, last, value, format);
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    const char* pattern = format == std::chars_format::scientific ? "%.*e"
                          : format == std::chars_format::fixed    ? "%.*f"
                          : format == std::chars_format::hex      ? "%.*a"
                                                                  : "%.*g";
    const CLocaleScope c;
    // A dry run gives the length first. snprintf also needs room for a terminator, so the text
    // goes through a string one byte longer; a range of exactly `length` bytes is enough, and one
    // too short is left untouched.
    const int length = std::snprintf(nullptr, 0, pattern, precision, value);
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, precision, value);
    std::memcpy(first, text.data(), static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

std::to_chars_result ToChars(char* first, char* last, double value) {
    // A NaN never equals itself, so the search below could not succeed, and these texts have no
    // exponent to find.
    if (!std::isfinite(value)) return ToChars(first, last, value, std::chars_format::general, 0);
    // The fewest significant digits that read back as `value`, in scientific form.
    char scientific[40];
    int digits = 1;
    // Seventeen significant digits identify every double, so that count needs no test. An attempt
    // may round up out of range: the largest double in one digit is "2e+308", which FromChars
    // refuses, so `back` stays 0 and the search goes on.
    for (; digits < 17; ++digits) {
        const auto end = ToChars(scientific, scientific + sizeof scientific - 1, value,
                                 std::chars_format::scientific, digits - 1);
        *end.ptr = '\0';
        double back = 0;
        FromChars(scientific, end.ptr, back);
        if (back == value) break;
    }
    const auto sci = ToChars(scientific, scientific + sizeof scientific, value,
                             std::chars_format::scientific, digits - 1);
    const std::string_view sciText(scientific, static_cast<std::size_t>(sci.ptr - scientific));
    // The same digits without an exponent: as many decimals as they reach below the point.
    const int exponent = std::atoi(scientific + sciText.find('e') + 1);
    // 123.456 takes 6 digits with exponent 2, which leaves 5 - 2 = 3 decimals; 1e22 would give -22
    // and is held at 0.
    const int decimals = std::max(0, digits - 1 - exponent);
    char fixed[400];
    const auto fix =
        ToChars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, decimals);
    const std::string_view fixText(fixed, static_cast<std::size_t>(fix.ptr - fixed));
    // 10000 stays fixed, as "1e+04" is just as long; 100000 becomes "1e+05".
    const std::string_view best = fixText.size() <= sciText.size() ? fixText : sciText;
    if (best.size() > static_cast<std::size_t>(last - first))
        return {last, std::errc::value_too_large};
    std::memcpy(first, best.data(), best.size());
    return {first + best.size(), std::errc()};
}

}  // namespace lanesmith::compat::portable
