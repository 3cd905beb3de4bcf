#pragma once
// One problem found in scene data, worded for the level designer who has to fix it.
#include <string>
#include <vector>

namespace horde {

struct DataError {
  std::string file;     // relative to the assets folder, as the data names it
  std::string where;    // a JSON pointer (/objects/3/components/0/MoveSpeed) or "line 3, column 7"
  std::string message;  // what was expected and what was found
  int line = 0;         // the line `where` points at, when known
  std::string object;   // the object it belongs to, as a path from its root ("Levels/Level 8/Stage 1/Zombie 3")
  bool syntax = false;  // the file is not valid JSON, so nothing in it was read
  // "file: where: message (line L, object 'path')" (parts that are empty are left out).
  std::string ToString() const;
};

using DataErrors = std::vector<DataError>;

// Every error on its own line. A syntax error followed by others says that they may follow from it
// (a file that cannot be read leaves its templates and assets missing for everything after it).
std::string JoinErrors(const DataErrors& errors);

// The note added to a syntax error that has other errors after it.
inline constexpr const char* kFollowNote = " (errors reported after this one may follow from it)";

}  // namespace horde
