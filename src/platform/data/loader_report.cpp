// How the loader words a problem: the file, the JSON pointer, the line it is on, the object it
// belongs to, and the nearest known name when a name is not known.
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "platform/data/loader.h"

namespace horde::data {

namespace {

std::string ObjectPath(const GameObject* g) {
  std::vector<const GameObject*> chain;
  for (; g; g = g->parent()) chain.push_back(g);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (path.empty() ? "" : "/") + (*it)->name;
  return path;
}

// Edits (insert, delete, replace, swap two neighbours) between two names, ignoring case; stops
// counting past `limit`.
size_t Distance(std::string_view a, std::string_view b, size_t limit) {
  const size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  auto low = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::vector<size_t> prev2(m + 1), prev(m + 1), row(m + 1);
  for (size_t j = 0; j <= m; ++j) prev[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    row[0] = i;
    size_t best = row[0];
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = low(a[i - 1]) == low(b[j - 1]) ? 0 : 1;
      row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]))
        row[j] = std::min(row[j], prev2[j - 2] + 1);
      best = std::min(best, row[j]);
    }
    if (best > limit) return limit + 1;
    prev2.swap(prev);
    prev.swap(row);
  }
  return prev[m];
}

class CheckReport : public FieldCheck {
 public:
  CheckReport(const PendingCheck& c, std::vector<std::pair<std::string, std::string>>& out) : c_(c), out_(out) {}
  // The message names the field either way; the pointer reaches it when the fields are written here.
  void Fail(std::string_view field, std::string message) override {
    std::string p = c_.where();
    if (c_.fieldsHere) AppendKey(p, field);
    out_.emplace_back(std::move(p), std::string(field) + " " + message);
  }
  void Fail(std::string_view field, size_t index, std::string message) override {
    std::string p = c_.where();
    if (c_.fieldsHere) AppendKey(p, field), AppendIndex(p, index);
    out_.emplace_back(std::move(p), std::string(field) + "/" + std::to_string(index) + " " + message);
  }
  bool placed() const override { return c_.placed; }

 private:
  const PendingCheck& c_;
  std::vector<std::pair<std::string, std::string>>& out_;
};

}  // namespace

void Loader::Error(const Cursor& cur, std::string message) {
  errors_.push_back({cur.file ? *cur.file : std::string(), cur.pointer, std::move(message), 0, ObjectPath(cur.object)});
}

void Loader::Error(const std::string* file, const std::string& where, std::string message, const GameObject* object) {
  errors_.push_back({file ? *file : std::string(), where, std::move(message), 0, ObjectPath(object)});
}

std::string Loader::Suggest(std::string_view name, const std::vector<std::string>& names) {
  // Close enough to be a typo: one edit in a short name, about one in four in a long one.
  const size_t limit = std::max<size_t>(1, name.size() / 4);
  const std::string* best = nullptr;
  size_t bestDistance = limit + 1;
  for (const std::string& n : names) {
    if (n == name) continue;
    const size_t d = Distance(name, n, limit);
    if (d < bestDistance || (d == bestDistance && best && n < *best)) {
      best = &n;
      bestDistance = d;
    }
  }
  return best ? " (did you mean '" + *best + "'?)" : std::string();
}

void Loader::RunChecks(size_t from) {
  RunCheckRange(from, checks_.size());
  checks_.resize(from);
  if (checks_.empty()) checkPointers_.clear();
}

void Loader::RunCheckRange(size_t from, size_t to) {
  for (size_t i = from; i < to && i < checks_.size(); ++i) {
    const PendingCheck& c = checks_[i];
    std::vector<std::pair<std::string, std::string>> found;
    CheckReport report(c, found);
    c.component->CheckFields(report);
    for (auto& [pointer, message] : found)
      Error(c.file, pointer, c.component->GetType().name + ": " + message, c.object);
  }
}

void Loader::AddLines(size_t from) {
  // One pass over each file that has errors finds the lines of all its pointers (or, for a pointer
  // that names no value, of the nearest enclosing one).
  std::unordered_map<std::string, std::unordered_set<std::string>> wanted;
  for (size_t i = from; i < errors_.size(); ++i) {
    const DataError& e = errors_[i];
    if (e.line || e.where.empty() || e.where[0] != '/') continue;
    auto& set = wanted[e.file];
    for (std::string p = e.where; !p.empty(); p.resize(p.rfind('/'))) set.insert(p);
  }
  for (auto& [file, pointers] : wanted) {
    auto f = files_.find(file);
    if (f == files_.end() || f->second->text.empty()) continue;
    const auto lines = LinesOf(f->second->text, pointers);
    for (size_t i = from; i < errors_.size(); ++i) {
      DataError& e = errors_[i];
      if (e.file != file || e.line || e.where.empty() || e.where[0] != '/') continue;
      for (std::string p = e.where; !p.empty(); p.resize(p.rfind('/')))
        if (auto it = lines.find(p); it != lines.end()) {
          e.line = it->second;
          break;
        }
    }
  }
}

}  // namespace horde::data
