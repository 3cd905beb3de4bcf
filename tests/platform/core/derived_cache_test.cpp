// The cache on disk of data made at launch: an entry is used only when it holds the very inputs
// asked for and its data is whole; anything else reads as no entry, and storing again repairs it.
#include "platform/core/derived_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace horde {
namespace {

namespace fs = std::filesystem;

struct CacheDir {
  CacheDir() {
    std::string pattern = (fs::temp_directory_path() / "horde-cache-XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : std::string();
    DerivedCache::SetDirectory(path + "/nested");  // made at the first write
  }
  ~CacheDir() {
    DerivedCache::SetDirectory("");
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

std::vector<unsigned char> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const std::string& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(DerivedCacheTest, AnEntryIsUsedOnlyWhenWholeAndMadeFromTheSameInputs) {
  const std::vector<unsigned char> inputs = Bytes("recipe: a groan, seed 3");
  const std::vector<unsigned char> data = Bytes(std::string(5000, 'x') + "the samples");
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> spoil;  // what happens to the stored file
    bool used;
  };
  const Case cases[] = {
      {"left alone", [](const std::string&) {}, true},
      {"cut short", [](const std::string& f) { WriteFile(f, ReadFile(f).substr(0, ReadFile(f).size() - 3)); }, false},
      {"a data byte changed",
       [](const std::string& f) {
         std::string t = ReadFile(f);
         t[t.size() - 2] ^= 1;
         WriteFile(f, t);
       },
       false},
      {"an input byte changed (another entry under the same name)",
       [](const std::string& f) {
         std::string t = ReadFile(f);
         t[48] ^= 1;  // the first byte after the header
         WriteFile(f, t);
       },
       false},
      {"another format",
       [](const std::string& f) {
         std::string t = ReadFile(f);
         t[0] = 'X';
         WriteFile(f, t);
       },
       false},
      {"empty", [](const std::string& f) { WriteFile(f, ""); }, false},
      {"removed", [](const std::string& f) { fs::remove(f); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CacheDir dir;
    ASSERT_FALSE(dir.path.empty());
    DerivedCache::Store("clip", inputs, data.data(), data.size());
    const std::string file = DerivedCache::PathOf("clip", inputs);
    ASSERT_TRUE(fs::exists(file));
    c.spoil(file);
    std::vector<unsigned char> out;
    EXPECT_EQ(DerivedCache::Load("clip", inputs, out), c.used);
    if (c.used) {
      EXPECT_EQ(out, data);
    }
    // Storing again repairs whatever was there.
    DerivedCache::Store("clip", inputs, data.data(), data.size());
    out.clear();
    EXPECT_TRUE(DerivedCache::Load("clip", inputs, out));
    EXPECT_EQ(out, data);
  }
}

TEST(DerivedCacheTest, KindsAndInputsKeepApartAndAnOffCacheKeepsNothing) {
  {
    CacheDir dir;
    DerivedCache::Store("clip", Bytes("a"), "1", 1);
    DerivedCache::Store("clip", Bytes("b"), "2", 1);
    DerivedCache::Store("icons", Bytes("a"), "3", 1);
    std::vector<unsigned char> out;
    ASSERT_TRUE(DerivedCache::Load("clip", Bytes("a"), out));
    EXPECT_EQ(out, Bytes("1"));
    ASSERT_TRUE(DerivedCache::Load("clip", Bytes("b"), out));
    EXPECT_EQ(out, Bytes("2"));
    ASSERT_TRUE(DerivedCache::Load("icons", Bytes("a"), out));
    EXPECT_EQ(out, Bytes("3"));
    EXPECT_FALSE(DerivedCache::Load("navmesh", Bytes("a"), out));
  }
  DerivedCache::SetDirectory("");
  DerivedCache::Store("clip", Bytes("a"), "1", 1);
  std::vector<unsigned char> out;
  EXPECT_FALSE(DerivedCache::Load("clip", Bytes("a"), out));
  EXPECT_EQ(DerivedCache::stores(), 0);
}

// The build's read-only directory is read before the user's and never written: a good entry there is
// used, one that cannot be trusted is passed over for the user's, and what is stored goes to the user.
TEST(DerivedCacheTest, TheShippedDirectoryIsReadFirstAndNeverWritten) {
  CacheDir user;  // the user's, under user.path/nested
  std::string pattern = (fs::temp_directory_path() / "horde-shipped-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string shipped = pattern;
  const std::vector<unsigned char> inputs = Bytes("recipe: a shot");
  // Fill the shipped directory as the build does (as its own user directory), then ship it.
  DerivedCache::SetDirectory(shipped);
  DerivedCache::Store("clip", inputs, "shipped", 7);
  DerivedCache::SetDirectory(user.path + "/nested");
  DerivedCache::SetShippedDirectory(shipped);
  const std::string shippedFile = DerivedCache::PathOf("clip", inputs, shipped);
  const std::string good = ReadFile(shippedFile);

  std::vector<unsigned char> out;
  ASSERT_TRUE(DerivedCache::Load("clip", inputs, out));
  EXPECT_EQ(out, Bytes("shipped"));
  EXPECT_EQ(DerivedCache::shippedLoads(), 1);

  // Damaged: passed over, counted, and nothing in the user's yet.
  std::string bad = good;
  bad.back() ^= 1;
  WriteFile(shippedFile, bad);
  EXPECT_FALSE(DerivedCache::Load("clip", inputs, out));
  EXPECT_EQ(DerivedCache::rejected(), 1);
  EXPECT_EQ(DerivedCache::misses(), 1);
  // Made again and stored: into the user's directory, the shipped file as it was.
  DerivedCache::Store("clip", inputs, "made", 4);
  EXPECT_EQ(ReadFile(shippedFile), bad);
  EXPECT_TRUE(fs::exists(DerivedCache::PathOf("clip", inputs)));
  ASSERT_TRUE(DerivedCache::Load("clip", inputs, out));
  EXPECT_EQ(out, Bytes("made"));
  EXPECT_EQ(DerivedCache::shippedLoads(), 1);

  // A longer file than its header says is not trusted either.
  WriteFile(shippedFile, good + "x");
  DerivedCache::SetDirectory("");
  EXPECT_FALSE(DerivedCache::Load("clip", inputs, out));
  // Only the shipped directory: nothing is stored anywhere.
  DerivedCache::Store("clip", Bytes("other"), "x", 1);
  EXPECT_EQ(DerivedCache::stores(), 0);
  EXPECT_FALSE(fs::exists(DerivedCache::PathOf("clip", Bytes("other"), shipped)));

  DerivedCache::SetShippedDirectory("");
  std::error_code ec;
  fs::remove_all(shipped, ec);
}

TEST(DerivedCacheTest, TheShippedDirectoryLiesBesideTheDataFolderAsNamed) {
  unsetenv("HORDE_SHIPPED_CACHE");
  struct Case {
    const char* assets;
    const char* cache;
  };
  const Case cases[] = {
      {"/usr/share/horde/assets", "/usr/share/horde/cache"},
      {"/usr/share/horde/assets/", "/usr/share/horde/cache"},
      {"/usr/bin/../share/horde/assets", "/usr/share/horde/cache"},
      {"build/release/assets", "build/release/cache"},  // a link into the sources: beside the link
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DerivedCache::DefaultShippedDirectory(c.assets), c.cache) << c.assets;
  setenv("HORDE_SHIPPED_CACHE", "/elsewhere", 1);
  EXPECT_EQ(DerivedCache::DefaultShippedDirectory("/usr/share/horde/assets"), "/elsewhere");
  setenv("HORDE_SHIPPED_CACHE", "", 1);
  EXPECT_EQ(DerivedCache::DefaultShippedDirectory("/usr/share/horde/assets"), "") << "empty: none";
  unsetenv("HORDE_SHIPPED_CACHE");
}

}  // namespace
}  // namespace horde
