#pragma once
// How the game writes a number on a display: the whole number, fraction cut,
// no separators.

#include <cmath>
#include <string>

inline std::string cifra(double v) { return std::to_string(static_cast<long long>(std::trunc(v))); }
