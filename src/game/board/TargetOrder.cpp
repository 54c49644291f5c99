/*
 * Ranks two targets by a cascade of tests in which the first that applies decides, so the order of
 * the tests is part of the result.
 */
#include "game/board/TargetOrder.h"

namespace TargetOrder {

namespace {

template <class T> int SmallerFirst(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}
template <class T> int LargerFirst(T a, T b) {
    return SmallerFirst(b, a);
}
long long Magnitude(int v) {
    // Widened before the negation, since negating the smallest int would overflow.
    return v < 0 ? -static_cast<long long>(v) : v;
}

} // namespace

int Compare(const TargetFacts& a, const TargetFacts& b) {
    if (a.kind == EObject::RescueTarget) return 1;
    if (b.kind == EObject::RescueTarget) return -1;
    if (a.fightBack != b.fightBack) return a.fightBack ? 1 : -1;
    if (!a.fightBack) return SmallerFirst(a.bonusRatio, b.bonusRatio);
    // Present powers of -3 and -7 compare as 3 and 7, so -3 comes first.
    if (a.recordDamage < 0 && b.recordDamage < 0)
        return SmallerFirst(Magnitude(a.damage), Magnitude(b.damage));
    const bool ratioA = a.recordBonusRatio != 0;
    const bool ratioB = b.recordBonusRatio != 0;
    if (ratioA && ratioB) return SmallerFirst(a.bonusRatio, b.bonusRatio);
    // A fixed-power opponent comes before a percentage one.
    if (ratioA != ratioB) return a.bonusRatio == 0 ? -1 : 1;
    if (a.recordDamage < 0 || b.recordDamage < 0) return LargerFirst(a.damage, b.damage);
    return SmallerFirst(a.damage, b.damage);
}

} // namespace TargetOrder
