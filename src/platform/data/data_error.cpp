/*
 * Turns data errors into text, one line each, leaving out the empty parts along with their
 * separators.
 */
#include "platform/data/data_error.h"

namespace horde {

std::string DataError::ToString() const {
  std::string s = file;
  if (!where.empty()) s += (s.empty() ? "" : ": ") + where;
  if (!message.empty()) s += (s.empty() ? "" : ": ") + message;
  if (line > 0 || !object.empty()) {
    s += " (";
    if (line > 0) s += "line " + std::to_string(line);
    if (!object.empty()) s += std::string(line > 0 ? ", " : "") + "object '" + object + "'";
    s += ")";
  }
  return s;
}

std::string JoinErrors(const DataErrors& errors) {
  std::string s;
  for (size_t i = 0; i < errors.size(); ++i) {
    if (!s.empty()) s += '\n';
    s += errors[i].ToString();
    if (errors[i].syntax && i + 1 < errors.size()) s += kFollowNote;
  }
  return s;
}

}  // namespace horde
