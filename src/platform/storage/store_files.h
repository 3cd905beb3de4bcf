#pragma once
// File chores of the settings database: where it lives by default, and setting a file aside
// (with its journal files) instead of deleting it.
#include <string>

namespace horde::storage_detail {

// Renames `path` and its "-wal"/"-shm" companions to "<path>.<tag>-<timestamp>[-n]" (companions
// keep their suffix, so the set-aside copy still opens with its journal). Answers the new path of
// the main file, or empty with `error` set.
std::string SetAside(const std::string& path, const char* tag, std::string& error);

bool Exists(const std::string& path);

// "<path>.<tag>-<timestamp>[-n]", a name that no file (nor its log) has yet.
std::string FreeName(const std::string& path, const char* tag);

// Makes the folders above `path`; false with `error` set when that is impossible.
bool MakeParentFolders(const std::string& path, std::string& error);

}  // namespace horde::storage_detail
