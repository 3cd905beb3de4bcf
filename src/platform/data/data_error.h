#pragma once
// One problem found in scene data, worded for the level designer who has to fix it.
#include <string>
#include <vector>

namespace horde {

struct DataError {
  std::string file;     // relative to the assets folder, as the data names it
  std::string where;    // a JSON pointer (/objects/3/components/0/MoveSpeed) or "line 3, column 7"
  std::string message;  // what was expected and what was found
  // "file: where: message" (parts that are empty are left out).
  std::string ToString() const;
};

using DataErrors = std::vector<DataError>;

// Every error on its own line.
std::string JoinErrors(const DataErrors& errors);

}  // namespace horde
