#pragma once
// A plain two-field record. The board uses a pair of floats as a running minimum/maximum.

template <class T1, class T2> struct Pair {
    T1 t1{};
    T2 t2{};

    bool operator==(const Pair&) const = default;
};
