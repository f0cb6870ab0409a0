/*
 * Keeps the rows in the order they were added, with an index from the capitalised name to the
 * row's position. The byte total and the count of names without "[" are kept beside them, and each
 * change to the rows has to update whichever of these it affects. Adding does so step by step,
 * while removing rebuilds the index and the count.
 */
#include "bot/variable_table.h"

#include "text/text.h"

namespace wyrel {

const VariableRow* VariableTable::find(const std::string& name) const {
  const auto found = index_.find(text::ToUpper(name));
  return found == index_.end() ? nullptr : &rows_[found->second];
}

VariableTable::Stored VariableTable::set(const std::string& name, const std::string& value) {
  std::string key = text::ToUpper(name);
  if (const auto found = index_.find(key); found != index_.end()) {
    // The row keeps the spelling it was created with: setting "FOO" after "Foo" changes only the
    // value.
    VariableRow& row = rows_[found->second];
    // The sizes are unsigned, so the difference is taken only for a longer value; a shorter one is
    // accepted regardless of the limit. With 95 of 100 bytes used, growing a value from 3 to 8
    // bytes fits, to 9 does not.
    if (value.size() > row.value.size() && bytes_ + (value.size() - row.value.size()) > maxBytes_) {
      return Stored::TooLarge;
    }
    bytes_ = bytes_ - row.value.size() + value.size();
    row.value = value;
    return Stored::Yes;
  }
  if (rows_.size() >= maxRows_) return Stored::TooMany;
  if (bytes_ + name.size() + value.size() > maxBytes_) return Stored::TooLarge;
  // The position must be taken before push_back, while rows_.size() is still the new row's index.
  index_.emplace(std::move(key), rows_.size());
  rows_.push_back({name, value});
  bytes_ += name.size() + value.size();
  if (name.find('[') == std::string::npos) ++unbracketed_;
  return Stored::Yes;
}

bool VariableTable::remove(const std::string& name) {
  const auto found = index_.find(text::ToUpper(name));
  if (found == index_.end()) return false;
  const auto at = rows_.begin() + static_cast<std::ptrdiff_t>(found->second);
  // The sizes are read before the erase, which invalidates the iterator.
  bytes_ -= at->name.size() + at->value.size();
  rows_.erase(at);
  // Rows behind the erased one have moved down by one, so their indexed positions are stale.
  reindex();
  return true;
}

void VariableTable::resetValues(const std::string& value) {
  // Names do not change here, so index_ and unbracketed_ stay valid and only the bytes are summed
  // again.
  bytes_ = 0;
  for (auto& row : rows_) {
    row.value = value;
    bytes_ += row.name.size() + row.value.size();
  }
}

void VariableTable::clear() {
  rows_.clear();
  index_.clear();
  unbracketed_ = 0;
  bytes_ = 0;
}

void VariableTable::reindex() {
  index_.clear();
  unbracketed_ = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    index_.emplace(text::ToUpper(rows_[i].name), i);
    if (rows_[i].name.find('[') == std::string::npos) ++unbracketed_;
  }
}

}  // namespace wyrel
