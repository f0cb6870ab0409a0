// The rules the variable effects share with the data-file effects.
#pragma once

#include <string>

namespace wyrel {

class Bot;

// "[" in front when the name does not begin with one, then "]" behind when it does not end
// with one: a bare word, a half-bracketed word and a bracketed word name the same variable.
std::string NormaliseVariableName(const std::string& name);

// The text a computed value is stored as: at most 15 significant digits, no trailing zeros and
// no point for whole numbers; exponent form ("1E+20", "1.5E-07") from 1E+15 up and below 1E-04.
std::string NumberText(double value);

// Sets a variable as the effects do, its value cut at bot.settings.substitutionLimit (the log
// says so): a value defined through itself cannot grow without bound.
void StoreVariable(Bot& bot, const std::string& name, std::string value);

}  // namespace wyrel
