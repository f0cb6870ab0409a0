// (5:68)-(5:72) and (5:88)-(5:90): setting, computing, resetting and deleting script variables.
#include "effects/effects_variables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bot/bot.h"
#include "effects/execute_effect.h"
#include "text/text.h"

namespace wyrel {

// Turns effect lines into changes of the bot's variable table. The installer ties table slots to
// handlers, and a handler that takes parameters parses them from its line and changes nothing when
// that fails. Setting, computing and deleting normalise the name first, so they meet at the same
// row. Values are kept as text: a computation reads the row as a number and writes the result back
// through NumberText. Both kinds of write end in Keep, which applies the limits; StoreVariable,
// which the data-file effects also call, cuts the value before that.
std::string NormaliseVariableName(const std::string& name) {
  std::string out = name;
  if (out.empty() || out.front() != '[') out.insert(out.begin(), '[');
  if (out.back() != ']') out += ']';
  return out;
}

std::string NumberText(double value) {
  // Catches negative zero too, so "-0" is never produced; NaN and infinities also become "0".
  if (value == 0 || !std::isfinite(value)) return "0";
  // Rounded to 15 significant digits first, so that the choice between plain and exponent form
  // is made on the number as it will be shown.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const std::string scientific = buffer;  // d.dddddddddddddde±x
  const auto e = scientific.find('e');
  // Drops the point and keeps the 15 digits: 1234.5 prints as 1.23450000000000e+03, which leaves
  // "12345" once the trailing zeros go, with exponent 3.
  std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  // 999999999999999.9 has already been rounded up to 1.00000000000000e+15 here, so it comes out as
  // "1E+15".
  if (exponent >= 15 || exponent < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += exponent < 0 ? "E-" : "E+";
    // Pads the exponent to two digits, as in "1.5E-07"; three-digit exponents stay as they are.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    // 0.00015 has exponent -4 and digits "15": three zeros follow the point.
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    // Count of digits before the point. 1200 has digits "12" and whole 4, so two zeros are put
    // back; 1234.5 has "12345" and whole 4, so the point goes before the 5.
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return out;
}

namespace {

// Sets the row within the settings' limits; a refusal is logged once, since remote players can
// make one new variable per line they send.
void Keep(Bot& bot, const std::string& name, const std::string& value) {
  VariableTable& table = bot.variables;
  // Passed on before every write, so a changed setting counts from the next one.
  table.setLimits(bot.settings.maxVariables, bot.settings.maxVariableBytes);
  switch (table.set(name, value)) {
    case VariableTable::Stored::Yes:
      return;
    case VariableTable::Stored::TooMany:
      bot.LogOnce("variables: too many",
                  "no new script variable is made past " +
                      text::Decimal(static_cast<long long>(bot.settings.maxVariables)) +
                      " of them (Variables= in settings.ini); the first refused: " +
                      text::Abbreviated(name));
      return;
    case VariableTable::Stored::TooLarge:
      bot.LogOnce("variables: too large",
                  "no script variable grows past " +
                      text::Decimal(static_cast<long long>(bot.settings.maxVariableBytes)) +
                      " bytes of names and values together (VariableBytes= in settings.ini); "
                      "the first refused: " +
                      text::Abbreviated(name));
      return;
  }
}

}  // namespace

// The name is used exactly as given: callers that want the bracketed form normalise it first. The
// cut comes before Keep, so the table is offered the shortened value, and one of exactly the
// limit's length is left whole.
void StoreVariable(Bot& bot, const std::string& name, std::string value) {
  const std::size_t limit = bot.settings.substitutionLimit;
  if (value.size() > limit) {
    value.resize(limit);
    bot.LogOnce("variables: value cut", "the value of " + text::Abbreviated(name) + " passed " +
                                            text::Decimal(static_cast<long long>(limit)) +
                                            " bytes and was cut there (said once)");
  }
  Keep(bot, name, value);
}

namespace {

// Effect 69: "} and store {" joins the name and the value, which is stored unchanged.
void SetVariable(EffectContext& c) {
  const auto p = FormD(c.line);
  if (!p) return;
  StoreVariable(c.bot, NormaliseVariableName(p->first), p->second);
}

enum class Op { Add, Subtract, Multiply, Divide };

// The operation is fixed at compile time, one instance per table slot. A result goes straight to
// Keep without StoreVariable's cut, since NumberText yields at most 22 characters.
template <Op kOp>
void Compute(EffectContext& c) {
  const auto p = FormE(c.line, 2);
  if (!p) return;
  const std::string name = NormaliseVariableName((*p)[0]);
  const double amount = text::ReadNumber((*p)[1]);
  VariableTable& table = c.bot.variables;
  const VariableRow* row = table.find(name);
  // A missing variable counts as 0: adding 5 stores "5", subtracting 5 stores "-5", and
  // multiplying or dividing stores "0". This returns before the zero-divisor check, so that check
  // concerns existing rows only.
  if (row == nullptr) {
    switch (kOp) {
      case Op::Add:
        Keep(c.bot, name, NumberText(amount));
        break;
      case Op::Subtract:
        Keep(c.bot, name, NumberText(-amount));
        break;
      case Op::Multiply:
      case Op::Divide:
        Keep(c.bot, name, "0");
        break;
    }
    return;
  }
  const double value = text::ReadNumber(row->value);
  if (kOp == Op::Divide && amount == 0) {
    c.bot.Log("division by zero: " + row->name + " left unchanged");
    return;
  }
  double result = 0;
  switch (kOp) {
    case Op::Add:
      result = value + amount;
      break;
    case Op::Subtract:
      result = value - amount;
      break;
    case Op::Multiply:
      result = value * amount;
      break;
    case Op::Divide:
      result = value / amount;
      break;
  }
  // An overflowing result has no text that reads back as itself: keep the old value.
  if (!std::isfinite(result)) {
    c.bot.Log("result out of range: " + row->name + " left unchanged");
    return;
  }
  // The rounded text is what the next computation starts from: 0.1 plus 0.2 is stored as "0.3",
  // without the binary remainder. The row pointer is not used after this write.
  Keep(c.bot, name, NumberText(result));
}

void ResetVariables(EffectContext& c) {
  c.bot.variables.resetValues("0");
}

void ClearVariables(EffectContext& c) {
  c.bot.variables.clear();
}

// Normalising as the writers do lets "score", "[score" and "[score]" all remove the row stored as
// "[score]".
void DeleteVariable(EffectContext& c) {
  if (const auto name = FormA(c.line)) c.bot.variables.remove(NormaliseVariableName(*name));
}

}  // namespace

void InstallVariableEffects(EffectTable& t) {
  // The name first; the amount of a computation is read as a number.
  constexpr EffectParameters kStore{.form = EffectForm::D, .variable = 0};
  // Bit 1 of numbers marks the second parameter, the one Compute reads as a number, and variable 0
  // is the name. The pair count has to match the 2 that Compute passes to FormE.
  constexpr EffectParameters kCompute{
      .form = EffectForm::E, .pairs = 2, .numbers = 0b10, .variable = 0};
  t[68] = {Gate::None, SetVariable, kStore};
  t[69] = {Gate::None, Compute<Op::Add>, kCompute};
  t[70] = {Gate::None, Compute<Op::Subtract>, kCompute};
  t[71] = {Gate::None, Compute<Op::Multiply>, kCompute};
  t[72] = {Gate::None, Compute<Op::Divide>, kCompute};
  t[88] = {Gate::None, ResetVariables};
  t[89] = {Gate::None, ClearVariables};
  t[90] = {Gate::None, DeleteVariable, {EffectForm::A}};
}

}  // namespace wyrel
