/*
 * Converts between the text of model files and numbers. There are lenient prefix readings for ints
 * and reals, strict readings that must consume the whole text and report failure, and the writing
 * of reals. xml_attr_int_e wraps the lenient int reading so that an out-of-range value throws a
 * message naming the owner, the attribute and the range.
 */
#include "rel_xml_number.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "rel_exception.h"
#include "rel_parameter_check.h"

namespace rel {

std::optional<int> xml_text_to_int(const char *text)
{
    // A missing text reads as 0, the same as a text with no digits.
    if (!text) return 0;
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    // strtoll sets ERANGE only beyond the long long range, and the int bounds catch the rest. So
    // "3000000000" gives nothing, while "12abc" gives 12.
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<int> xml_text_to_whole(std::string_view text)
{
    // from_chars takes no leading '+', so it is stripped here. A '-' right after it would then be
    // accepted, which is why "+-5" is refused.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    if (plus && !text.empty() && text.front() == '-') return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so " 7" or "7 " gives nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

int xml_attr_int_e(const pugi::xml_attribute &a, const std::string &owner)
{
    if (const std::optional<int> v = xml_text_to_int(a.value())) return *v;
    throw relException(relError::invalid_parameter,
                       owner + ": " + a.name() + "=\"" + a.value() + "\" is out of range (a whole number from " +
                           std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ")");
}

double xml_text_to_real(const char *text)
{
    if (!text) return 0;
    // Because the value is rounded through float, "0.1" reads as 0.100000001490116..., the value
    // single precision holds.
    return static_cast<double>(static_cast<float>(std::strtod(text, nullptr)));
}

bool xml_text_to_decimal(std::string_view text, double &v)
{
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    // One leading '-' is skipped only when no '+' came before. So "+-1" leaves '-' in front, and
    // the check below refuses it.
    const std::string_view digits = text.substr(!plus && !text.empty() && text.front() == '-' ? 1 : 0);
    // from_chars alone would also take "inf" and "nan".
    if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.')) return false;
    double read = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
    // An exponent beyond the double range sets an error code, and a trailing character leaves end
    // short. For example, the 'x' of "0x1" stops parsing after "0", so both cases are refused.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(read)) return false;
    v = read;
    return true;
}

std::string real_to_xml_text(double v)
{
    if (std::isfinite(v)) return model_number_text(v);
    char buf[64];
    // Non-finite values are written by to_chars of float, which spells out infinities and nan as
    // words.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return std::string(buf, r.ptr);
}

}  // namespace rel
