#pragma once
// Small utilities shared by the whole game: the coin and level-number formatters, and a few list, text and
// geometry helpers. The helpers that need scene objects or a camera live with the engine layer.
#include "game/core/Pair.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Extension {
  public:
    /// Thousands separated by full stops, no decimals, "-" for negatives: 1234567 -> "1.234.567".
    static std::string AddDot(std::int32_t value);

    /// Sign, then zeros up to `stringlength` digits, then the digits of |number|; never cuts a longer
    /// number. (7, 4) -> "0007", (-3, 3) -> "-003", (1000, 3) -> "1000".
    static std::string ConvertToStt(std::int32_t number, std::int32_t stringlength = 4);

    /// True when from < v <= to.
    static bool Inside(float v, float from, float to) { return from < v && v <= to; }

    /// Segment p1-p2 against segment p3-p4 (any point type with float-like `x` and `y`). When they cross
    /// (touching at an end counts) writes the crossing point and returns true; parallel segments never do.
    template <class Point>
    static bool LineIntersection(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                                 Point& crossing);

    /// The first pair (anything with a `t1`, such as `Pair`) whose `t1` equals `value`, or null.
    template <std::ranges::forward_range Pairs, class V>
    static auto Get(const Pairs& pairs, const V& value) -> decltype(&*std::ranges::begin(pairs)) {
        for (const auto& p : pairs)
            if (p.t1 == value) return &p;
        return nullptr;
    }

    template <std::ranges::bidirectional_range List> static auto ToReverseArray(const List& list) {
        using T = std::ranges::range_value_t<List>;
        std::vector<T> reversed(std::ranges::begin(list), std::ranges::end(list));
        std::reverse(reversed.begin(), reversed.end());
        return reversed;
    }

    template <class T> static void Swap(std::vector<T>& list, std::size_t indexA, std::size_t indexB) {
        std::swap(list.at(indexA), list.at(indexB));
    }

    /// Drops every '"', splits at ',' and parses each piece (surrounding blanks allowed). Empty when any
    /// piece is not a number, an empty text included.
    static std::optional<std::vector<float>> ToFloatArray(std::string_view text);
    static std::optional<std::vector<std::int32_t>> ToIntegerArray(std::string_view text);

    /// The numbers joined with "," (shortest text that reads back to the same value).
    template <std::ranges::input_range Numbers> static std::string NumbersToString(const Numbers& numbers);

    /// The enumerator whose name equals `text` regardless of letter case, looked up in a name table such as
    /// `EDecorNames`.
    template <class E, std::size_t N>
    static std::optional<E> ParseEnum(std::string_view text,
                                      const std::array<std::pair<std::string_view, E>, N>& names) {
        for (const auto& [name, value] : names)
            if (EqualsIgnoringCase(name, text)) return value;
        return std::nullopt;
    }

  private:
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b);
};

template <class Point>
bool Extension::LineIntersection(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                                 Point& crossing) {
    const float rx = p2.x - p1.x, ry = p2.y - p1.y;
    const float sx = p4.x - p3.x, sy = p4.y - p3.y;
    const float denominator = rx * sy - ry * sx;
    if (denominator == 0.0f) return false;
    const float qx = p3.x - p1.x, qy = p3.y - p1.y;
    const float t = (qx * sy - qy * sx) / denominator; // along p1-p2
    const float u = (qx * ry - qy * rx) / denominator; // along p3-p4
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    crossing = p1;
    crossing.x = p1.x + t * rx;
    crossing.y = p1.y + t * ry;
    return true;
}

template <std::ranges::input_range Numbers> std::string Extension::NumbersToString(const Numbers& numbers) {
    std::string text;
    char buffer[64];
    bool first = true;
    for (const auto& number : numbers) {
        if (!first) text += ',';
        first = false;
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
        text.append(buffer, ec == std::errc() ? end : buffer);
    }
    return text;
}
