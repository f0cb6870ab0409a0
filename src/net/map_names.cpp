/*
 * Finds a map's row by scanning the constant table, so the returned pointer stays valid.
 */
#include "net/map_names.h"

#include "text/text.h"

namespace wyrel {

const MapNameRow* FindMap(std::string_view file) {
  for (const auto& row : kMapNames) {
    if (text::EqualsIgnoreCase(file, row.file)) return &row;
  }
  return nullptr;
}

}  // namespace wyrel
