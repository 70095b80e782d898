/*
 * Turns the text before the first space into a checked calendar date, splitting at the two
 * slashes, reading each number strictly and then testing the ranges.
 */
#include "menu/ServerDate.h"

#include <charconv>

namespace {
constexpr int kMinYear = 1970;
constexpr int kMaxYear = 9999;

// Digits are checked first because from_chars would accept a minus sign; the four-character limit
// also rules out overflow.
bool ReadNumber(std::string_view text, int& out) {
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

int DaysInMonth(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}
}  // namespace

bool ServerDate::Parse(std::string_view text, int& month, int& day, int& year) {
    text = text.substr(0, text.find(' '));
    const size_t a = text.find('/');
    if (a == std::string_view::npos) return false;
    const size_t b = text.find('/', a + 1);
    if (b == std::string_view::npos || text.find('/', b + 1) != std::string_view::npos) return false;
    int m = 0, d = 0, y = 0;
    if (!ReadNumber(text.substr(0, a), m) || !ReadNumber(text.substr(a + 1, b - a - 1), d) ||
        !ReadNumber(text.substr(b + 1), y))
        return false;
    // The month is tested before DaysInMonth uses it as an index. The outputs are written only
    // after this, so a failed parse leaves the caller's values alone.
    if (y < kMinYear || y > kMaxYear || m < 1 || m > 12 || d < 1 || d > DaysInMonth(m, y)) return false;
    month = m;
    day = d;
    year = y;
    return true;
}
