#pragma once
// The arithmetic and label texts of an occupant's numbers: power (`damage`), percentage (`bonusRatio`)
// and shield. Plain functions, so fights and labels can be checked without a scene.
#include <string>

namespace SlotObjectNumbers {

/// |damage| + shield: the number compared in fights.
long long Strength(int damage, int shield);

/// ratio x power in single precision, truncated toward zero (a fruit of 0.5 gives a hero of 7 power 3).
int PercentOf(float ratio, int power);

/// "+25%" for 0.25, "-50%" for -0.5, "0%" for 0: "+" only for positive ratios, the ratio x 100 truncated.
std::string PercentText(float ratio);

/// The power label: the number when it is not 0, otherwise the percentage.
std::string DamageLabel(int damage, float ratio);

/// The shield label: "+" and the shield. Shown only when the shield is above 0.
std::string ShieldLabel(int shield);

/// Applies a change of power. A loss is first absorbed by the shield (which itself is not worn here); the
/// number then grows in magnitude by a gain and shrinks by a loss, never changing sign. Returns the amount
/// after the shield.
int ApplyDamage(int& damage, int shield, int amount);

/// The shield after a change: never below 0.
int ApplyShield(int shield, int amount);

} // namespace SlotObjectNumbers
