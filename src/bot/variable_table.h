// The script's own variables: ordered (name, value) rows, found by name without regard to
// letter case, kept in memory only.
#pragma once

#include <string>
#include <vector>

namespace wyrel {

struct VariableRow {
  std::string name;
  std::string value;
  bool operator==(const VariableRow&) const = default;
};

class VariableTable {
 public:
  const std::vector<VariableRow>& rows() const { return rows_; }
  // The first row whose name matches without regard to letter case, or nullptr.
  const VariableRow* find(const std::string& name) const;
  // Replaces the value of the row found by name, or appends a new row.
  void set(const std::string& name, const std::string& value);
  // Removes the row found by name; false when there is none.
  bool remove(const std::string& name);
  void resetValues(const std::string& value);
  void clear();
  bool empty() const { return rows_.empty(); }
  // True when some row's name holds no "[": such a name can change text that holds no
  // bracket at all, so shortcuts that rely on brackets must not be taken.
  bool hasUnbracketedName() const { return unbracketed_ > 0; }

 private:
  void recount();
  std::vector<VariableRow> rows_;
  int unbracketed_ = 0;
};

}  // namespace wyrel
