#include "platform/data/data_error.h"

namespace horde {

std::string DataError::ToString() const {
  std::string s = file;
  if (!where.empty()) s += (s.empty() ? "" : ": ") + where;
  if (!message.empty()) s += (s.empty() ? "" : ": ") + message;
  return s;
}

std::string JoinErrors(const DataErrors& errors) {
  std::string s;
  for (const auto& e : errors) {
    if (!s.empty()) s += '\n';
    s += e.ToString();
  }
  return s;
}

}  // namespace horde
