// Colour text: every form the parser accepts, junk that it refuses without reading past the text,
// and the two-colour record and name lookup built on it.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <cstring>
#include <string>

#include "app/CQuorkit.h"
#include "support/EngineFixture.h"

using namespace Quor;
using QuorTest::Engine;

namespace {

// One row of the parser table: the text, whether it must be accepted, and the components expected
// back. For a refused row the colour and opacity columns are not compared; the loop asks for a
// packed value of 0 instead.
struct stCase_t {
  const char* text;
  bool found;
  int red, green, blue;
  int opacity;  // -1: none given
};

TEST(ColorText, FormsAndValues) {
  CWinEngine* e = Engine();
  ASSERT_NE(e, nullptr);
  // Braces decide what a factor reaches: "255,128,0*0.5" keeps 255, 128, 0, while
  // "{255,128,0}*0.5" halves to 127, 64, 0 with fractions cut off. They also matter for large
  // components: a bare 300 keeps only its low byte, 300 - 256 = 44, but with a factor the product
  // is held to 255, so 300*1 gives 255 and 300*0.5 gives 150.
  const stCase_t cases[] = {
      {"Red", true, 255, 0, 0, -1},
      {"red", true, 255, 0, 0, -1},
      {"Red,", true, 255, 0, 0, -1},
      {"Red,Blue", true, 255, 0, 0, -1},
      {"Red(100)", true, 255, 0, 0, 100},
      {"Red*2", true, 255, 0, 0, -1},
      {"Red * 0.5", true, 127, 0, 0, -1},
      {"255,128,0", true, 255, 128, 0, -1},
      {" 255 , 128 , 0 ", true, 255, 128, 0, -1},
      {"{255,128,0}", true, 255, 128, 0, -1},
      {"255,128,0*0.5", true, 255, 128, 0, -1},
      {"{255,128,0}*0.5", true, 127, 64, 0, -1},
      {"{255,128,0}(128)*0.5", true, 127, 64, 0, 128},
      {"300,0,0", true, 44, 0, 0, -1},
      {"{300,0,0}*1", true, 255, 0, 0, -1},
      {"{300,0,0}*0.5", true, 150, 0, 0, -1},
      {"{10,20,30}(-300)", true, 10, 20, 30, 255},
      {"{10,20,30}()", true, 10, 20, 30, -1},
      {"DefaultBgColor*1.1", true, 22, 44, 133, -1},
      {"DefaultBgColor*.7", true, 14, 28, 84, -1},
      {"Gray", true, 128, 128, 128, -1},
      {"Gray128*1.23456", true, 157, 157, 157, -1},
      {"Bl", true, 0, 0, 0, -1},
      {"P", true, 255, 0, 255, -1},
      {"LG", true, 128, 255, 128, -1},
      {"Green", true, 0, 255, 0, -1},
      {"Orange", true, 255, 115, 0, -1},
      {"Cyan(50)", true, 0, 255, 255, 50},
      // Saturated components: a defined result however long the number.
      {"99999999999999999999,0,0", true, 0x9F, 0, 0, -1},
      {"", false, 0, 0, 0, -1},
      {"   ", false, 0, 0, 0, -1},
      {"{", false, 0, 0, 0, -1},
      {"255,0", false, 0, 0, 0, -1},
      {"255,0,x", false, 0, 0, 0, -1},
      {"-1,-1,-1", false, 0, 0, 0, -1},
      {"Gray1", false, 0, 0, 0, -1},
      {"{Red}", false, 0, 0, 0, -1},
      {"Nosuchcolour", false, 0, 0, 0, -1},
  };
  for (const stCase_t& c : cases) {
    // Starts as the opposite of the expected answer, so a parser that leaves the flag untouched
    // fails the row.
    bool found = !c.found, given = false;
    unsigned packed = e->ParseColor(c.text, &given, &found);
    EXPECT_EQ(found, c.found) << c.text;
    if (!c.found) {
      EXPECT_EQ(packed, 0u) << c.text;
      continue;
    }
    // Red sits in the lowest byte, then green, then blue, with opacity in the top byte.
    EXPECT_EQ((int)(packed & 0xFF), c.red) << c.text;
    EXPECT_EQ((int)((packed >> 8) & 0xFF), c.green) << c.text;
    EXPECT_EQ((int)((packed >> 16) & 0xFF), c.blue) << c.text;
    EXPECT_EQ(given, c.opacity >= 0) << c.text;
    // Text without an opacity still packs 255 in the top byte, so only the separate flag tells it
    // from text that asks for 255.
    EXPECT_EQ((int)(packed >> 24), c.opacity >= 0 ? c.opacity : 255) << c.text;
  }
}

// The results are not compared: the test passes by surviving. A read beyond the terminator lands
// on the protected page and ends the process.
TEST(ColorText, JunkAtThePageEndIsNotReadPast) {
  CWinEngine* e = Engine();
  long page = sysconf(_SC_PAGESIZE);
  // Two adjacent pages are mapped and the second then loses all access, which puts a hard edge
  // right behind the first.
  auto* block =
      (char*)mmap(nullptr, (size_t)page * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  ASSERT_EQ(mprotect(block + page, (size_t)page, PROT_NONE), 0);
  // Each row ends exactly at the guard page (with its terminator).
  for (const char* junk : {"{255,0", "Red(", "Red*", "{1,2,3}(", "Zz:Qq*1.", "\x80\x81"}) {
    size_t n = std::strlen(junk) + 1;
    // "Red(" takes 5 bytes with its terminator, so it starts 5 bytes before the page end and the
    // terminator is the last readable byte.
    char* text = block + page - n;
    std::memcpy(text, junk, n);
    bool found = false;
    e->ParseColor(text, nullptr, &found);
    int out = 0;
    e->GetColorValue(text, &out);
  }
  munmap(block, (size_t)page * 2);
}

// Each half of the text is parsed on its own: a missing or unknown colour leaves just that half
// invalid, and commas inside braces do not separate the halves.
TEST(ColorText, TwoColourRecordAndNameLookup) {
  ASSERT_NE(Engine(), nullptr);
  stColorGradient_t g = stColorGradient_t::FromText("Red,Blue");
  EXPECT_EQ(g.color1, RgbColor(255, 0, 0));
  EXPECT_EQ(g.color2, RgbColor(0, 0, 255));
  g = stColorGradient_t::FromText("{255,0,0},{0,0,255}(40)");
  EXPECT_EQ(g.color1, RgbColor(255, 0, 0));
  EXPECT_EQ(g.color2, RgbColor(0, 0, 255));
  EXPECT_TRUE(g.hasOpacity2);
  EXPECT_EQ(g.opacity2, 40);
  g = stColorGradient_t::FromText("Red");
  EXPECT_FALSE(g.color2.IsValid());
  g = stColorGradient_t::FromText("Red,");
  EXPECT_FALSE(g.color2.IsValid());
  g = stColorGradient_t::FromText("Nosuch,Blue");
  EXPECT_FALSE(g.color1.IsValid());
  EXPECT_EQ(g.color2, RgbColor(0, 0, 255));
  // Null and empty text behave alike: both colours are invalid and the first opacity rests at 255.
  for (const char* nothing : {(const char*)nullptr, ""}) {
    g = stColorGradient_t::FromText(nothing);
    EXPECT_FALSE(g.color1.IsValid());
    EXPECT_FALSE(g.color2.IsValid());
    EXPECT_EQ(g.opacity1, 255);
  }
  EXPECT_EQ(GetColorByName("Orange"), RgbColor(255, 115, 0));
  EXPECT_EQ(GetColorByName("Red(10)"), RgbColor(255, 0, 0));
  // Unknown and null names come back as black, so a caller cannot tell them from a real black by
  // the result.
  EXPECT_EQ(GetColorByName("Nosuchcolour"), RgbColor(0, 0, 0));
  EXPECT_EQ(GetColorByName(nullptr), RgbColor(0, 0, 0));
}

}  // namespace
