// The tagged text volume reader: keys and their getters, status codes, line ends, the blob
// directory and data, hostile sizes, and a replayed corpus of mutated volumes.
#include "app/Profiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Mutate.h"
#include "support/VolumeText.h"

using namespace Quor;

namespace {

using Bytes = std::vector<uint8_t>;

// Parse is given a text in memory with its length here; the file tests below pass a path with a
// size of 0 instead. An empty text must not go through this helper, since its size of 0 would make
// it look like a path.
int ParseText(CProfiles& p, const std::string& text) { return p.Parse(text.data(), text.size()); }

// The checksum is passed in rather than computed, so that a test can also write a wrong one. The
// FileType line comes first because a text without that key is refused.
std::string Volume(const std::string& name, const Bytes& bytes, long long checksum) {
  return "FileType=Volume\r\n" + QuorTest::VolumeEntry(name, bytes, checksum);
}

// Writes the contents to a new file and returns its path; mkstemp replaces the X's in the name in
// place. The caller removes the file.
std::string TempFile(const std::string& contents) {
  char name[] = "/tmp/quor-profiles-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  size_t at = 0;
  // write may take fewer bytes than asked, so the loop goes on from where the last call stopped.
  while (at < contents.size()) {
    ssize_t n = write(fd, contents.data() + at, contents.size() - at);
    if (n <= 0) break;
    at += (size_t)n;
  }
  close(fd);
  return name;
}

TEST(Profiles, StatusCodes) {
  CProfiles p;
  EXPECT_EQ(p.Parse(nullptr, 0), CProfiles::kCannotOpen);
  EXPECT_EQ(p.Parse("/nonexistent/QuorDefaults.ini", 0), CProfiles::kCannotOpen);

  std::string empty = TempFile("");
  EXPECT_EQ(p.Parse(empty.c_str(), 0), CProfiles::kEmptyFile);
  std::remove(empty.c_str());

  EXPECT_EQ(ParseText(p, "Width=5\r\n"), CProfiles::kNoFileType);
  EXPECT_EQ(p.GetErrorText(), "Required tag 'FileType' was not found.");
  EXPECT_FALSE(p.GetInt("Width"));  // a failed read keeps no text

  // The quoted text has to close on its own line: the carriage return inside it counts as a
  // control byte.
  EXPECT_EQ(ParseText(p, "FileType=x\r\nTitle=\"runs past\r\nits line\"\r\n"), CProfiles::kControlInQuotes);
  EXPECT_EQ(ParseText(p, "FileType=x\r\nTitle=\"a\x01\"\r\n"), CProfiles::kControlInQuotes);
  // A TAB is fine inside quotes, and a text may end inside a quoted text.
  EXPECT_EQ(ParseText(p, "FileType=x\r\nTitle=\"a\tb\""), CProfiles::kRead);
  EXPECT_EQ(ParseText(p, "FileType=x\r\nTitle=\"open"), CProfiles::kRead);
}

TEST(Profiles, FileSizeLimit) {
  const std::string head = "FileType=big\r\n// ";
  // The filler is one long line comment, so the two files differ in size alone: a file of exactly
  // kMaxFileSize bytes is refused, one byte less is read.
  std::string atLimit = head + std::string((size_t)CProfiles::kMaxFileSize - head.size(), 'a');
  std::string below = atLimit.substr(0, atLimit.size() - 1);
  std::string a = TempFile(atLimit), b = TempFile(below);
  CProfiles p;
  EXPECT_EQ(p.Parse(a.c_str(), 0), CProfiles::kTooLarge);
  EXPECT_EQ(p.Parse(b.c_str(), 0), CProfiles::kRead);
  EXPECT_EQ(p.GetFileType(), "BIG");
  std::remove(a.c_str());
  std::remove(b.c_str());
}

TEST(Profiles, KeysAndValues) {
  CProfiles p;
  ASSERT_EQ(ParseText(p,
                      "filetype = Defaults File\r\n"
                      "My Key = 5\r\n"
                      "Title = \"Hello   World\"  // greeting\r\n"
                      "Twice=1\r\n"
                      "twice=2\r\n"
                      "Path=a/b /* a comment\r\n over lines */\r\n"
                      "Cut=x//y\r\n"),
            CProfiles::kRead);
  // The file type loses its blanks and is turned to upper case, so "Defaults File" reads as
  // DEFAULTSFILE.
  EXPECT_EQ(p.GetFileType(), "DEFAULTSFILE");
  EXPECT_EQ(p.GetInt("MyKey"), 5);
  EXPECT_EQ(p.GetInt("mykey"), 5);
  // Inside quotes a run of blanks shrinks to one instead of vanishing, and the comment after the
  // closing quote is not part of the value.
  EXPECT_STREQ(p.GetString("Title")->GetText(), "Hello World");
  // Keys match whatever their case, so Twice and twice are duplicates; the first one in the text
  // wins.
  EXPECT_EQ(p.GetInt("TWICE"), 1);
  EXPECT_STREQ(p.GetString("Path")->GetText(), "a/b");
  // Two slashes start a comment even with no blank before them, while the single slash in a/b
  // stays in the value.
  EXPECT_STREQ(p.GetString("Cut")->GetText(), "x");
  EXPECT_FALSE(p.GetString("Missing"));
  EXPECT_FALSE(p.GetString("My"));  // a key is matched whole, up to its "="
}

TEST(Profiles, TypedGetters) {
  CProfiles p;
  ASSERT_EQ(ParseText(p,
                      "FileType=x\r\nA=yes\r\nB=Off\r\nC=1\r\nD=maybe\r\nE=\r\n"
                      "P2=3,4\r\nP1=7\r\nQ4=1, 2, 3, 4\r\nQ3=1,2,3\r\nQmin=1,2,3,-2147483648\r\n"
                      "I1=-12abc\r\nI2=abc\r\nI3=99999999999\r\n"),
            CProfiles::kRead);
  struct {
    const char* key;
    bool fallback;
    bool expected;
  } bools[] = {{"A", false, true},  {"B", true, false}, {"C", false, true},      {"D", true, true},
               {"D", false, false}, {"E", true, true},  {"Missing", true, true}, {"", true, false}};
  // A word that is neither true nor false, an empty value and a missing key all give the fallback,
  // which is why D is asked with both. An empty key gives false whatever the fallback.
  for (const auto& c : bools) EXPECT_EQ(p.GetBool(c.key, c.fallback), c.expected) << c.key;
  EXPECT_FALSE(p.GetBool(nullptr, true));

  stProfilePair_t pair = p.GetPair("P2", {9, 9});
  EXPECT_EQ(pair.x, 3);
  EXPECT_EQ(pair.y, 4);
  // The fallback replaces the pair only when the key is missing. With one number present, y
  // becomes 0, not the fallback's 9.
  pair = p.GetPair("P1", {9, 9});
  EXPECT_EQ(pair.x, 7);
  EXPECT_EQ(pair.y, 0);
  pair = p.GetPair("Missing", {9, 8});
  EXPECT_EQ(pair.x, 9);
  EXPECT_EQ(pair.y, 8);

  std::optional<stProfileQuad_t> quad = p.GetQuad("Q4");
  ASSERT_TRUE(quad);
  // Each number gets its own decimal place, 1 + 20 + 300 + 4000 = 4321, so one comparison also
  // catches swapped members.
  EXPECT_EQ(quad->a + quad->b * 10 + quad->c * 100 + quad->d * 1000, 4321);
  EXPECT_FALSE(p.GetQuad("Q3"));
  EXPECT_FALSE(p.GetQuad("Qmin"));

  // The leading number counts and what follows it is ignored; no digits give 0, and a value beyond
  // the range stops at INT32_MAX. Only a missing key gives no value at all.
  EXPECT_EQ(p.GetInt("I1"), -12);
  EXPECT_EQ(p.GetInt("I2"), 0);
  EXPECT_EQ(p.GetInt("I3"), INT32_MAX);
  EXPECT_FALSE(p.GetInt("Missing"));
}

// Keys between the block's tags stay readable as strings but are hidden from GetInt, which answers
// as if they were missing.
TEST(Profiles, PublicSymbolsBlock) {
  CProfiles p;
  ASSERT_EQ(ParseText(p,
                      "FileType=x\r\n<$PublicSymbols>\r\nHidden=5\r\n</$PublicSymbols>\r\nShown=6\r\n"
                      "<$PublicSymbols>\r\nLate=7\r\n"),
            CProfiles::kRead);
  EXPECT_STREQ(p.GetString("Hidden")->GetText(), "5");
  EXPECT_FALSE(p.GetInt("Hidden"));
  EXPECT_EQ(p.GetInt("Shown"), 6);
  // A block without its end hides the rest of the text from the typed getters.
  EXPECT_FALSE(p.GetInt("Late"));
  EXPECT_STREQ(p.GetString("Late")->GetText(), "7");
}

TEST(Profiles, LineEndsReadAlike) {
  // Each bar stands for a line end. The double bar makes an empty line, which is not counted:
  // seven pieces, six lines. The last line has no end of its own.
  const char* body = "FileType=x|A=1||B=two words|\"Q\"=3|C=\"x  y\"|D=4";
  std::vector<CProfiles> readers(3);
  const char* ends[] = {"\n", "\r", "\r\n"};
  for (int i = 0; i < 3; i++) {
    std::string text;
    for (const char* c = body; *c; c++) text += *c == '|' ? std::string(ends[i]) : std::string(1, *c);
    ASSERT_EQ(ParseText(readers[i], text), CProfiles::kRead) << i;
  }
  for (CProfiles& p : readers) {
    EXPECT_EQ(p.GetLineCount(), 6u);
    EXPECT_EQ(p.GetInt("A"), 1);
    // Without quotes all blanks go, so "two words" becomes one word; the quoted value of C keeps a
    // single blank.
    EXPECT_STREQ(p.GetString("B")->GetText(), "twowords");
    EXPECT_STREQ(p.GetString("C")->GetText(), "x y");
    EXPECT_EQ(p.GetInt("D"), 4);
  }
}

TEST(Profiles, AnyByteMayStartALine) {
  CProfiles p;
  ASSERT_EQ(ParseText(p,
                      "FileType=x\n\xEE\x80\x80=1\n\xEE"
                      "abc=2\nLater=3\n"),
            CProfiles::kRead);
  EXPECT_EQ(p.GetInt("Later"), 3);
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \xEE escape.
  EXPECT_EQ(p.GetInt("\xEE"
                     "abc"),
            2);
}

// Three bytes become four values of six bits, each written as the character of that value plus 32:
// 0x61 0x62 0x63 gives 24, 22, 9 and 35, hence the codes 56, 54, 41 and 67.
TEST(Profiles, BlobOfThreeBytes) {
  // "abc" is written as the characters of codes 56, 54, 41 and 67; its byte sum is 294.
  EXPECT_EQ(QuorTest::EncodeBlob({'a', 'b', 'c'}), "\"86)C\"\r\n");
  EXPECT_EQ(VolumeByteSum((const uint8_t*)"abc", 3), 294u);
  CProfiles p;
  ASSERT_EQ(ParseText(p, Volume("Abc", {'a', 'b', 'c'}, 294)), CProfiles::kRead);
  bool found = false;
  EXPECT_EQ(p.GetBlob("ABC", &found), (Bytes{'a', 'b', 'c'}));
  EXPECT_TRUE(found);
  // The sum is one too high: the data is refused, but the entry still counts in the directory.
  ASSERT_EQ(ParseText(p, Volume("Abc", {'a', 'b', 'c'}, 295)), CProfiles::kRead);
  EXPECT_TRUE(p.GetBlob("Abc", &found).empty());
  EXPECT_FALSE(found);
  EXPECT_EQ(p.GetEntryCount(), 1);
}

TEST(Profiles, BlobsOverSeveralLinesWithEscapedCharacters) {
  Bytes bytes;
  for (int i = 0; i < 300; i++) bytes.push_back((uint8_t)(i * 37 + 11));
  // Make sure the data holds quotes and backslashes (values 2 and 60).
  bytes[0] = 0x08;
  // Byte 3 starts the second group of three, so its top six bits make a character alone: 0xF0 >> 2
  // is 60, and 60 + 32 is 92, the backslash. In the same way 0x08 in byte 0 gives 2 and code 34,
  // the quote.
  bytes[3] = 0xF0;
  // Must come after the two bytes are set, or the sum would not match the data.
  uint32_t sum = VolumeByteSum(bytes.data(), bytes.size()) & 0x7FFFFFFF;
  std::string text = Volume("Picture", bytes, sum);
  // Both escapes have to occur in the text, otherwise the round trip below would not exercise
  // them.
  ASSERT_NE(text.find("\\\""), std::string::npos);
  ASSERT_NE(text.find("\\\\"), std::string::npos);
  CProfiles p;
  ASSERT_EQ(ParseText(p, text), CProfiles::kRead);
  EXPECT_EQ(p.GetBlob("picture"), bytes);
}

TEST(Profiles, DirectoryRules) {
  std::string text = "FileType=x\r\n[$VolumeDirectory]\r\n";
  // One entry more than the directory holds. Each blob is the "abc" of the test above, 3 bytes
  // with the sum 294, so b50 is missing only because of its place.
  for (int i = 0; i < 51; i++) text += "b" + std::to_string(i) + ",3,294\r\n";
  text += "[$VolumeData]\r\n";
  for (int i = 0; i < 51; i++) text += "[$b" + std::to_string(i) + "]\r\n\"86)C\"\r\n";
  CProfiles p;
  ASSERT_EQ(ParseText(p, text), CProfiles::kRead);
  EXPECT_EQ(p.GetEntryCount(), 50);
  EXPECT_EQ(p.GetBlob("b49").size(), 3u);
  EXPECT_TRUE(p.GetBlob("b50").empty());

  // A line that breaks the rules ends the directory; the entries before it stay.
  ASSERT_EQ(ParseText(p,
                      "FileType=x\r\n[$VolumeDirectory]\r\na,3,294\r\n,3,294\r\nb,3,294\r\n[$VolumeData]\r\n"
                      "[$a]\r\n\"86)C\"\r\n[$b]\r\n\"86)C\"\r\n"),
            CProfiles::kRead);
  // The entry with the empty name ends the directory, so b is not read although its own line and
  // data are well formed.
  EXPECT_EQ(p.GetEntryCount(), 1);
  // Without the data section the directory is not read.
  ASSERT_EQ(ParseText(p, "FileType=x\r\n[$VolumeDirectory]\r\na,3,294\r\n"), CProfiles::kRead);
  EXPECT_EQ(p.GetEntryCount(), 0);
}

TEST(Profiles, HostileBlobSizesAreRefusedBeforeReserving) {
  std::string text = "FileType=x\r\n[$VolumeDirectory]\r\n";
  // Each size is one below the first that is refused outright. Reserving what the 50 entries claim
  // would take about 2.6 GB for a text of a few kilobytes.
  for (int i = 0; i < 50; i++) text += "b" + std::to_string(i) + ",52428799,0\r\n";
  text += "[$VolumeData]\r\n";
  for (int i = 0; i < 50; i++) text += "[$b" + std::to_string(i) + "]\r\n\"86)C\"\r\n";
  CProfiles p;
  ASSERT_EQ(ParseText(p, text), CProfiles::kRead);
  EXPECT_EQ(p.GetEntryCount(), 50);
  // The reservation is bounded by the text that is really there, not by the size an entry claims.
  EXPECT_LT(p.GetLargestReservation(), text.size());
  EXPECT_TRUE(p.GetBlob("b0").empty());
  // A size too large to decode at all is kept in the directory without data.
  ASSERT_EQ(
      ParseText(p,
                "FileType=x\r\n[$VolumeDirectory]\r\nb,52428800,0\r\n[$VolumeData]\r\n[$b]\r\n\"86)C\"\r\n"),
      CProfiles::kRead);
  EXPECT_EQ(p.GetEntry(0).size, 52428800);
  EXPECT_FALSE(p.GetEntry(0).hasData);
}

// Every mutant is read without touching memory it does not own, and a reader either read it or
// holds nothing.
TEST(Profiles, ReplayedMutatedVolumes) {
  Bytes blob;
  for (int i = 0; i < 90; i++) blob.push_back((uint8_t)(i * 53));
  std::vector<std::string> seeds = {
      Volume("Picture", blob, VolumeByteSum(blob.data(), blob.size())) +
          "Title=\"a \\\"b\\\" c\"\r\nSize=3,4\r\n",
      "FileType=x\n<$PublicSymbols>\nA=1\n</$PublicSymbols>\nB=yes\n/* c */ Q=1,2,3,4 // d\n",
  };
  // A fixed seed makes each run produce the same mutants, so a failure can be repeated.
  QuorTest::stRandom_t rnd{0x5EEDF00DULL};
  int read = 0;
  for (const std::string& seed : seeds) {
    Bytes bytes(seed.begin(), seed.end());
    for (int i = 0; i < 3000; i++) {
      Bytes mutant = QuorTest::Mutate(bytes, rnd);
      // A size of 0 would make Parse take the pointer for a path, and these bytes need not end in
      // a zero.
      if (mutant.empty()) continue;
      CProfiles p;
      int status = p.Parse((const char*)mutant.data(), mutant.size());
      ASSERT_GE(status, 0);
      ASSERT_LE(status, 6);
      // The getters run after failed reads too. Their answers are not checked, since a mutant may
      // change any value; they only have to return.
      for (const char* key : {"FileType", "Title", "Size", "A", "B", "Q"}) {
        p.GetBool(key, false);
        p.GetPair(key, {0, 0});
        p.GetInt(key);
        p.GetQuad(key);
        p.GetString(key);
      }
      for (int e = 0; e < p.GetEntryCount(); e++) {
        const CProfiles::stEntry_t& entry = p.GetEntry(e);
        if (entry.hasData) {
          // Data is held at exactly the size its entry states, never in part.
          ASSERT_EQ((int64_t)entry.data.size(), entry.size);
        }
      }
      p.GetBlob("Picture");
      if (status == CProfiles::kRead)
        read++;
      else
        ASSERT_EQ(p.GetLineCount(), 0u);
    }
  }
  // Guards the test itself: if almost all mutants were refused, the getters would hardly ever meet
  // a text.
  EXPECT_GT(read, 100);
}

}  // namespace
