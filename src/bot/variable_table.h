// The script's own variables: ordered (name, value) rows, found by name without regard to
// letter case, kept in memory only.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace wyrel {

struct VariableRow {
  std::string name;
  std::string value;
  bool operator==(const VariableRow&) const = default;
};

class VariableTable {
 public:
  // What set() did.
  enum class Stored { Yes, TooMany, TooLarge };

  const std::vector<VariableRow>& rows() const { return rows_; }
  // The first row whose name matches without regard to letter case, or nullptr.
  const VariableRow* find(const std::string& name) const;
  // Replaces the value of the row found by name, or appends a new row. Neither happens when
  // it would pass the limits: a new row past the number of rows, a new row or a longer value
  // past the bytes of all names and values together.
  Stored set(const std::string& name, const std::string& value);
  // Removes the row found by name; false when there is none.
  bool remove(const std::string& name);
  void resetValues(const std::string& value);
  void clear();
  bool empty() const { return rows_.empty(); }
  // True when some row's name holds no "[": such a name can change text that holds no
  // bracket at all, so shortcuts that rely on brackets must not be taken.
  bool hasUnbracketedName() const { return unbracketed_ > 0; }

  void setLimits(std::size_t rows, std::size_t bytes) {
    maxRows_ = rows;
    maxBytes_ = bytes;
  }
  // The bytes of all names and values.
  std::size_t bytes() const { return bytes_; }

 private:
  void reindex();
  std::vector<VariableRow> rows_;
  // Row positions by the name in capitals, the form in which names are compared.
  std::unordered_map<std::string, std::size_t> index_;
  int unbracketed_ = 0;
  std::size_t bytes_ = 0;
  std::size_t maxRows_ = 100000;
  std::size_t maxBytes_ = 64 * 1024 * 1024;
};

}  // namespace wyrel
