#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kinlark {

// An animal's sex. The register stores it as a code: "m", "f" or "u" (read in any case; any other
// code is an unknown sex).
enum class Sex : unsigned char { Unknown, Male, Female };

// The choices the forms offer, in their order.
inline constexpr Sex sexChoices[] = {Sex::Unknown, Sex::Male, Sex::Female};

Sex sexOfCode(QStringView code);
Sex sexOfCode(char code);
// "m", "f" or "u".
QString sexCode(Sex sex);
// "Male", "Female" or "Unknown", as the screens show it.
QString sexWord(Sex sex);
// The sex a breeder's word names, compared without regard to case: the codes and words above, and
// the words for the males and females of the common farm and pet species in English, German,
// French and Spanish ("dog", "bitch", "stallion", "mare", "Rüde", "Hündin", "mâle", "hembra" ...).
std::optional<Sex> sexOfWord(QStringView word);

} // namespace kinlark
