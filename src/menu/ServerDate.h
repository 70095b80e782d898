#pragma once
// ServerDate: reads the date at the start of the date endpoint's reply: month/day/year (numbers,
// "/"-separated) up to the first space.
#include <string_view>

struct ServerDate {
    /// False for anything that is not a real calendar date in that form.
    static bool Parse(std::string_view reply, int& month, int& day, int& year);
};
