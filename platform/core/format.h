#pragma once
// The number and value texts the game shows, in one place.
#include <string>

namespace platform {

// "F0": rounded to a whole number, halves away from zero, no decimals.
std::string formatF0(float value);
// A float's default text: the shortest text that reads back to the same
// 32-bit float (0.6666667, 12.5, 1, 1280.0001); plain digits from 0.0001 up
// to below 1E+15, scientific ("1E-05", "1.5E+20") outside.
std::string formatFloat(float value);
// "0.#": at most one decimal, halves away from zero, no trailing zero.
std::string formatOneDecimal(float value);
// "True" / "False".
std::string formatBool(bool value);
// Rounds halves to even.
float roundNearest(float value);
int roundToIntNearest(float value);
// A secret shown to a person: its first 4 characters, then "…" (only "…"
// for a text of 4 characters or fewer, and nothing for an empty one).
std::string maskSecret(std::string_view secret);
// Conversion to int drops the fraction; beyond int's range it saturates, NaN gives 0.
int truncateToInt(float value);

} // namespace platform
