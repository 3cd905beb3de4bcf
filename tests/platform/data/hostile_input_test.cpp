// Data made to hurt the loader: chains and nests far deeper than any level, files too big or not
// files at all, numbers beyond a double. Each load ends at once with an error naming the file and
// the place, instead of overflowing the stack, blocking, or running for minutes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data_test_types.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

// An assets folder of its own, removed afterwards.
class HostileData : public ::testing::Test {
 protected:
  // The process id and the test name together make the folder, so tests running at the same time
  // in different processes do not write into each other's files.
  void SetUp() override {
    RegisterDataTestTypes();
    dir_ = fs::temp_directory_path() / ("horde_hostile_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same name would otherwise be seen by this one;
    // removing a folder that does not exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Runs after a failed ASSERT too, so the thousands of files and the 50 MB one do not stay
  // behind.
  void TearDown() override { fs::remove_all(dir_); }
  // Makes the parent folders first, which names such as "chain/f0.assets.json" need. The stream is
  // a temporary that closes at the end of its statement, so the text is on disk before a following
  // Load.
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((dir_ / file).parent_path());
    std::ofstream(dir_ / file) << text;
  }
  // Loads the scene file; answers the report, one error a line.
  std::string Load(const std::string& file) {
    // Fit only for data that must fail: besides the refusal it checks that neither the scene nor
    // the database kept anything from the attempt.
    DataCatalog catalog(dir_.string(), db_);
    Scene scene(nullptr, "hostile", 0);
    DataErrors errors;
    EXPECT_FALSE(catalog.LoadScene(scene, file, errors));
    EXPECT_EQ(scene.rootCount(), 0u);
    EXPECT_EQ(db_.size(), 0u);
    return JoinErrors(errors);
  }
  fs::path dir_;
  AssetDatabase db_;
};

TEST_F(HostileData, AnIncludeChainOfTenThousandFilesStopsAtItsLimit) {
  const int n = 10000;
  // Each file includes the next and the last is "{}", so the chain ends and never circles; its
  // length is the thing under test.
  for (int i = 0; i < n; ++i)
    Write("chain/f" + std::to_string(i) + ".assets.json",
          i + 1 < n ? "{\"include\": [\"chain/f" + std::to_string(i + 1) + ".assets.json\"]}" : "{}");
  Write("s.scene.json", "{\"include\": [\"chain/f0.assets.json\"], \"objects\": []}");
  const std::string report = Load("s.scene.json");
  // The scene counts as the first file and f0 as the second, so f62 is the 64th, and its include
  // of f63 would be the 65th. The printed chain keeps the first three and the last four names.
  EXPECT_EQ(report,
            "chain/f62.assets.json: /include/0: files include one another more than 64 deep: "
            "s.scene.json -> chain/f0.assets.json -> chain/f1.assets.json -> ... -> chain/f60.assets.json -> "
            "chain/f61.assets.json -> chain/f62.assets.json -> "
            "chain/f63.assets.json (line 1)")
      << "one error, at the file that would go one deeper";
}

TEST_F(HostileData, ATemplateVariantChainOfTenThousandStopsAtItsLimit) {
  std::string templates;
  const int n = 10000;
  for (int i = 0; i < n; ++i) {
    if (i) templates += ",\n";
    templates += "{\"id\": \"t" + std::to_string(i) + "\"" +
                 (i + 1 < n ? ", \"template\": \"t" + std::to_string(i + 1) + "\"" : std::string()) + "}";
  }
  Write("s.scene.json", "{\"templates\": [" + templates + "], \"objects\": [{\"template\": \"t0\"}]}");
  const std::string report = Load("s.scene.json");
  // t0 to t63 are 64 templates, and the base of t63 would be the 65th, so the error sits on its
  // "template" key.
  EXPECT_EQ(report,
            "s.scene.json: /templates/63/template: templates are made from one another more than 64 deep: t0 -> t1 -> "
            "t2 -> ... -> t61 -> t62 -> t63 -> t64 (line 64)")
      << "one error for the chain, not one for every stretch of it";
}

TEST_F(HostileData, ArraysNestedAHundredThousandDeepAreRefusedWithTheirPlace) {
  Write("s.scene.json", "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  // Twelve characters precede the first bracket, so column 269 is the 257th opening bracket: the
  // place is where the nest gets too deep, not where it starts or ends.
  EXPECT_EQ(Load("s.scene.json"),
            "s.scene.json: line 1, column 269: malformed JSON: arrays and objects are nested more than 256 deep");
}

TEST_F(HostileData, AFileOverTheSizeCapIsRefusedUnread) {
  // Grows past 50 MiB (52428800 bytes), about three times the cap. The closing "{}" takes up the
  // last comma and keeps the text valid JSON, so that size is the only reason to refuse it.
  std::string big = "{\"objects\": [";
  while (big.size() < (50u << 20)) big += "{\"name\": \"o\"},";
  big += "{}]}";
  Write("big.scene.json", big);
  Write("s.scene.json", "{\"objects\": [{\"include\": \"big.scene.json\"}]}");
  const std::string report = Load("s.scene.json");
  EXPECT_NE(report.find("s.scene.json: /objects/0/include: 'big.scene.json' is " + std::to_string(big.size()) +
                        " bytes; a data file may be at most 16777216 bytes (16 MB)"),
            std::string::npos)
      << report;
}

TEST_F(HostileData, SpecialFilesAreNotReadAsIncludes) {
  // Opening a pipe for reading blocks until a writer opens it, and here none does: a loader that
  // opened the file before looking at its kind would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.assets.json").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.assets.json");
  Write("s.scene.json", "{\"include\": [\"pipe.assets.json\", \"folder.assets.json\"], \"objects\": []}");
  const std::string report = Load("s.scene.json");
  EXPECT_NE(report.find("s.scene.json: /include/0: 'pipe.assets.json' is not a regular file"), std::string::npos)
      << report;
  // The second include is reported as well, so the first refusal must not end the list.
  EXPECT_NE(report.find("s.scene.json: /include/1: 'folder.assets.json' is a folder, not a data file"),
            std::string::npos)
      << report;
}

struct TextCase {
  const char* name;
  const char* text;      // the scene file
  const char* expected;  // the whole report
};

// In the first row column 33 is where 1e999 starts. In the second, a3 is the fifth key and returns
// after nineteen others; as the whole report is compared, the error must come alone, without
// complaints about the made-up field names.
const TextCase kTextCases[] = {
    {"number_beyond_a_double", "{\"objects\": [\n  {\"name\": \"a\", \"position\": [1, 1e999, 0]}\n]}",
     "s.scene.json: line 2, column 33: malformed JSON: the number 1e999 is too large (beyond the range of a double)"},
    {"repeated_key_in_a_large_object",
     "{\"objects\": [{\"components\": [{\"type\": \"AllKinds\", \"a0\": 0, \"a1\": 1, \"a2\": 2, \"a3\": 3, \"a4\": 4, "
     "\"a5\": 5, \"a6\": 6, \"a7\": 7, \"a8\": 8, \"a9\": 9, \"b0\": 0, \"b1\": 1, \"b2\": 2, \"b3\": 3, \"b4\": 4, "
     "\"b5\": 5, \"b6\": 6, \"b7\": 7, \"a3\": 3}]}]}",
     "s.scene.json: /objects/0/components/0/a3: the key \"a3\" is written twice in one object (only one would be "
     "kept) (line 1)"},
};

// The parameter comes from WithParamInterface because HostileData is already a gtest Test;
// TestWithParam would bring in a second Test base.
class HostileText : public HostileData, public ::testing::WithParamInterface<TextCase> {};

TEST_P(HostileText, IsReportedWithItsPlace) {
  Write("s.scene.json", GetParam().text);
  EXPECT_EQ(Load("s.scene.json"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileText, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horde::test
