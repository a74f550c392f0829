// What file dialogs list: filter strings, pattern matching, folder listings and paths.
#include "platform/dialogs/FileList.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

using namespace Plat;

namespace {

// Checks the helpers behind the dialogs' file lists, from filter strings to paths. ParseFilters
// turns a filter string into stFileFilter_t values, which MatchesFilter and ListFolder then use to
// pick names. The string functions are tested with tables, while the listing tests use
// FolderFixture, which builds a real folder on disk and removes it afterwards.
TEST(FileListTest, FilterStrings) {
  // Names and pattern lists alternate, each ended by a zero. The list is split at semicolons and
  // the spaces around a pattern are dropped, but its case is kept.
  std::vector<stFileFilter_t> f = ParseFilters(L"Text Files\0*.txt; *.TXT \0All Files\0*.*\0\0");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].name, L"Text Files");
  EXPECT_EQ(f[0].patterns, (std::vector<std::wstring>{L"*.txt", L"*.TXT"}));
  EXPECT_EQ(f[1].patterns, (std::vector<std::wstring>{L"*.*"}));
  EXPECT_TRUE(ParseFilters(nullptr).empty());
  EXPECT_TRUE(ParseFilters(L"\0").empty());
  EXPECT_TRUE(ParseFilters(L"A name without patterns\0\0").empty());
  // The toolkit's own: a pattern as its name.
  f = ParseFilters(L"*.png\0*.png\0\0");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].name, L"*.png");
}

// A pattern must cover the whole name, so "dat" does not match "data". Case is ignored, for é too,
// "?" needs exactly one character, and "*.*" also takes names without a dot.
TEST(FileListTest, Patterns) {
  struct {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  } cases[] = {
      {L"a.txt", L"*.txt", true},      {L"A.TXT", L"*.txt", true},
      {L"a.txt.bak", L"*.txt", false}, {L"README", L"*.*", true},
      {L"abc", L"a?c", true},          {L"ac", L"a?c", false},
      {L"x.tar.gz", L"*.gz", true},    {L"photo.jpeg", L"*.jp*g", true},
      {L"photo.jpg", L"*.jp*g", true}, {L"\u00e9t\u00e9.txt", L"\u00c9T\u00c9.*", true},
      {L"data", L"dat", false},        {L"", L"*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
  EXPECT_TRUE(MatchesFilter(L"x.bmp", stFileFilter_t{L"Images", {L"*.png", L"*.bmp"}}));
  EXPECT_FALSE(MatchesFilter(L"x.gif", stFileFilter_t{L"Images", {L"*.png", L"*.bmp"}}));
  // A filter without patterns lets every name through.
  EXPECT_TRUE(MatchesFilter(L"x.gif", stFileFilter_t{L"None", {}}));
}

struct FolderFixture : ::testing::Test {
  void SetUp() override {
    char tmpl[] = "/tmp/quorfilelistXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    for (const char* f : {"b.txt", "A.txt", "c.png", ".hidden.txt", "Zeta/inside.txt"}) Touch(f);
    mkdir((dir + "/alpha").c_str(), 0700);
    // The link's target does not exist, which gives the listing and Exists a broken entry to deal
    // with.
    ASSERT_EQ(symlink((dir + "/nowhere").c_str(), (dir + "/dangling.txt").c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0); }
  void Touch(const std::string& name) {
    size_t slash = name.find('/');
    if (slash != std::string::npos) mkdir((dir + "/" + name.substr(0, slash)).c_str(), 0700);
    std::ofstream(dir + "/" + name) << "x";
  }
  // Widens byte by byte, which is right only while the path is plain ASCII.
  std::wstring Dir() const { return std::wstring(dir.begin(), dir.end()); }
  std::string dir;
};

TEST_F(FolderFixture, FoldersFirstThenMatchingFilesByName) {
  std::vector<stFileEntry_t> list;
  stFileFilter_t text{L"Text", {L"*.txt"}};
  ASSERT_TRUE(ListFolder(Dir(), &text, &list));
  std::vector<std::wstring> names;
  for (const auto& e : list) names.push_back(e.name + (e.folder ? L"/" : L""));
  // Folders are listed although they do not match "*.txt". Both groups are sorted without regard
  // to case, and the hidden file and the broken link are left out.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"alpha/", L"Zeta/", L"A.txt", L"b.txt"}));
  ASSERT_TRUE(ListFolder(Dir(), nullptr, &list));
  // Without a filter c.png joins in: two folders and three files.
  EXPECT_EQ(list.size(), 5u);
  EXPECT_FALSE(ListFolder(Dir() + L"/missing", nullptr, &list));
  // The list still held five entries from the call before, so a failed listing must empty it.
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(IsFolder(Dir() + L"/Zeta"));
  EXPECT_FALSE(IsFolder(Dir() + L"/b.txt"));
  EXPECT_TRUE(Exists(Dir() + L"/b.txt"));
  EXPECT_FALSE(Exists(Dir() + L"/dangling.txt"));
}

TEST(FileListTest, Paths) {
  struct {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* path;
  } cases[] = {
      {L"/home/u", L"a.txt", L"/home/u/a.txt"}, {L"/home/u", L"../v/./b", L"/home/v/b"},
      {L"/x", L"/abs//path/", L"/abs/path"},    {L"/", L"..", L"/"},
      {L"/home/u/", L"sub/", L"/home/u/sub"},
  };
  // An absolute name replaces the folder, "." and ".." are worked out in the text, doubled and
  // trailing slashes go, and ".." at the root stays at the root.
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.folder, c.name), c.path) << c.name;
  EXPECT_EQ(ParentFolder(L"/a/b"), L"/a");
  EXPECT_EQ(ParentFolder(L"/a"), L"/");
  // The root is its own parent, so a walk upwards must stop there by comparing, not by waiting for
  // an empty path.
  EXPECT_EQ(ParentFolder(L"/"), L"/");
  EXPECT_EQ(FileNameOf(L"/a/b.txt"), L"b.txt");
  EXPECT_EQ(FileNameOf(L"/"), L"");
}

}  // namespace
