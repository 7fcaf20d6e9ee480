#include "rel_number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rel {

namespace {

constexpr int min_power10 = -300;
constexpr int max_power10 = 300;

// 10^k for k in [-300, 300], each the correctly rounded double.
struct Powers {
    double value[max_power10 - min_power10 + 1];
    Powers()
    {
        for (int k = min_power10; k <= max_power10; ++k)
            value[k - min_power10] = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    }
};

const Powers powers;

char *write_printf(char *p, double v)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%g", v);
    std::memcpy(p, buf, static_cast<std::size_t>(n));
    return p + n;
}

}  // namespace

void append_general6(std::string &out, double v)
{
    char buf[general6_max_length];
    out.append(buf, static_cast<std::size_t>(write_general6(buf, v) - buf));
}

char *write_general6(char *p, double v)
{
    if (v == 0) {
        if (std::signbit(v)) *p++ = '-';
        *p++ = '0';
        return p;
    }
    if (!std::isfinite(v)) {
        // As the C library writes them: the sign bit shows, also on a NaN.
        const char *text = std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
        const std::size_t n = std::strlen(text);
        std::memcpy(p, text, n);
        return p + n;
    }
    const double a = std::fabs(v);
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int binary_exponent = static_cast<int>(bits >> 52) - 1023;
    // Decimal exponent estimate, corrected below: log10(2) = 0.30103.
    int e = binary_exponent >= 0 ? binary_exponent * 30103 / 100000 : -((-binary_exponent * 30103 + 99999) / 100000);
    // The six significant digits: a scaled into [1e5, 1e6). The power of ten
    // and the product are each rounded once, so the scaled value is off by a
    // few units in its last place, far below the half unit that decides the
    // last digit; values within reach of a half are left to printf.
    double scaled = 0;
    for (int attempt = 0;; ++attempt) {
        const int k = 5 - e;
        if (attempt == 3 || k > max_power10 || k < min_power10) return write_printf(p, v);
        scaled = a * powers.value[k - min_power10];
        if (scaled < 100000.0) {
            --e;
        } else if (scaled >= 1000000.0) {
            ++e;
        } else {
            break;
        }
    }
    long m = static_cast<long>(scaled);
    const double frac = scaled - static_cast<double>(m);
    if (frac > 0.5 - 1e-6 && frac < 0.5 + 1e-6) return write_printf(p, v);
    if (frac > 0.5) ++m;
    if (m == 1000000) {
        m = 100000;
        ++e;
    }
    // Six digits, two at a time.
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const unsigned u = static_cast<unsigned>(m);
    const unsigned hi = u / 10000, mid = u / 100 % 100, lo = u % 100;
    char digits[6];
    std::memcpy(digits, pairs + 2 * hi, 2);
    std::memcpy(digits + 2, pairs + 2 * mid, 2);
    std::memcpy(digits + 4, pairs + 2 * lo, 2);
    int last = 5;  // the last digit kept: trailing zeros go
    while (last > 0 && digits[last] == '0') --last;

    if (v < 0) *p++ = '-';
    if (e >= -4 && e < 6) {
        if (e >= 0) {
            for (int i = 0; i <= e; ++i) *p++ = digits[i];
            if (last > e) {
                *p++ = '.';
                for (int i = e + 1; i <= last; ++i) *p++ = digits[i];
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -e - 1; ++i) *p++ = '0';
            for (int i = 0; i <= last; ++i) *p++ = digits[i];
        }
        return p;
    }
    *p++ = digits[0];
    if (last > 0) {
        *p++ = '.';
        for (int i = 1; i <= last; ++i) *p++ = digits[i];
    }
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    const int x = e < 0 ? -e : e;
    if (x >= 100) *p++ = static_cast<char>('0' + x / 100);
    *p++ = static_cast<char>('0' + x / 10 % 10);
    *p++ = static_cast<char>('0' + x % 10);
    return p;
}

}  // namespace rel
