/*
 * Keeps the rows in the order they were first set and searches them one by one. Names stay unique
 * apart from letter case because set looks for a match before it appends. The count of names
 * without "[" has to follow every change to the set of names.
 */
#include "bot/variable_table.h"

#include "text/text.h"

namespace wyrel {

const VariableRow* VariableTable::find(const std::string& name) const {
  for (const auto& row : rows_) {
    if (text::EqualsIgnoreCase(row.name, name)) return &row;
  }
  return nullptr;
}

void VariableTable::set(const std::string& name, const std::string& value) {
  for (auto& row : rows_) {
    if (text::EqualsIgnoreCase(row.name, name)) {
      // The row keeps the spelling and place it got first; only the value changes.
      row.value = value;
      return;
    }
  }
  // Appending can move the rows in memory, so a pointer obtained from find must not be used after
  // this.
  rows_.push_back({name, value});
  if (name.find('[') == std::string::npos) ++unbracketed_;
}

bool VariableTable::remove(const std::string& name) {
  for (auto it = rows_.begin(); it != rows_.end(); ++it) {
    if (text::EqualsIgnoreCase(it->name, name)) {
      rows_.erase(it);
      recount();
      return true;
    }
  }
  return false;
}

void VariableTable::resetValues(const std::string& value) {
  for (auto& row : rows_) row.value = value;
}

void VariableTable::clear() {
  rows_.clear();
  unbracketed_ = 0;
}

void VariableTable::recount() {
  unbracketed_ = 0;
  for (const auto& row : rows_) {
    if (row.name.find('[') == std::string::npos) ++unbracketed_;
  }
}

}  // namespace wyrel
