/*
 * Formats whole numbers for display and reads comma-separated lists back into vectors. Both
 * formatters widen to 64 bits before taking the magnitude, and both list readers go through
 * ParseList, which trims each piece and passes it to ReadNumber. A list is read whole or not at
 * all: one bad piece discards the numbers already read.
 */
#include "game/core/Extension.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <version>

namespace {

std::string Digits(std::int64_t magnitude) {
    return std::to_string(magnitude);
}

// The casts to unsigned char matter, because isspace is undefined for negative char values other
// than EOF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

template <class T> std::from_chars_result ReadNumber(const char* first, const char* last, T& value) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        // A standard library without floating-point from_chars (the web build's): strtof in the "C" locale
        // reads the same decimal forms; hexadecimal, which from_chars would not take, is refused here too.
        const std::string piece(first, last);
        // strtof would skip leading blanks and accept hexadecimal, which from_chars does not, so
        // both are turned away first.
        if (piece.empty() || std::isspace(static_cast<unsigned char>(piece.front())) ||
            piece.find_first_of("xX") != std::string::npos)
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        // strtof leaves errno alone on success, so an old ERANGE would otherwise look like a
        // failure of this call.
        errno = 0;
        const float read = std::strtof(piece.c_str(), &end);
        if (end == piece.c_str()) return {first, std::errc::invalid_argument};
        if (errno == ERANGE) return {first + (end - piece.c_str()), std::errc::result_out_of_range};
        value = read;
        return {first + (end - piece.c_str()), std::errc()};
    } else
#endif
    {
        return std::from_chars(first, last, value);
    }
}

template <class T> std::optional<std::vector<T>> ParseList(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text)
        if (c != '"') cleaned += c;
    std::vector<T> numbers;
    std::string_view rest = cleaned;
    for (;;) {
        const std::size_t comma = rest.find(',');
        // On the last piece `comma` is npos, and substr then takes all that remains.
        std::string_view piece = Trim(rest.substr(0, comma));
        // from_chars does not accept a leading plus, so "+5" is read as "5".
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        T value{};
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = ReadNumber(piece.data(), end, value);
        // The whole piece must be consumed: "12a" stops before the "a" and fails, and "1," fails
        // on the empty piece after its comma.
        if (piece.empty() || ec != std::errc() || ptr != end) return std::nullopt;
        numbers.push_back(value);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return numbers;
}

} // namespace

std::string Extension::AddDot(std::int32_t value) {
    // Widened first, because the magnitude of the lowest 32-bit number does not fit in 32 bits.
    const std::int64_t wide = value;
    const std::string digits = Digits(wide < 0 ? -wide : wide);
    std::string text = wide < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where a multiple of three digits is left: in 1234567, before index 1 (six
        // left) and index 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
        text += digits[i];
    }
    return text;
}

std::string Extension::ConvertToStt(std::int32_t number, std::int32_t stringlength) {
    const std::int64_t wide = number;
    const std::string digits = Digits(wide < 0 ? -wide : wide);
    std::string text = wide < 0 ? "-" : "";
    // The sign is not counted in the width, and a zero or negative `stringlength` simply adds no
    // zeros.
    const std::int64_t fill = std::int64_t{stringlength} - static_cast<std::int64_t>(digits.size());
    if (fill > 0) text.append(static_cast<std::size_t>(fill), '0');
    return text + digits;
}

std::optional<std::vector<float>> Extension::ToFloatArray(std::string_view text) {
    return ParseList<float>(text);
}

std::optional<std::vector<std::int32_t>> Extension::ToIntegerArray(std::string_view text) {
    return ParseList<std::int32_t>(text);
}

bool Extension::EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
