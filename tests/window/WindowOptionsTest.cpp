// CWindow's option-text readers: numbers, synonyms, pairs, texts with the "none" rule, colours,
// and a pending text that outlives the caller's copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/GuiThread.h"
#include "options/KwFactories.h"
#include "support/EngineFixture.h"
#include "window/Window.h"

using namespace Quor;
using namespace QuorTest;

namespace {

// Reads numbers, pairs, flags, texts and colours from a pending option text and checks what a
// missing or malformed entry gives. The tests share one window, made on the first call, after
// Engine(), and then reused. Because of that, each test sets the text it needs and clears it at
// the end with SetOptionText(nullptr), so none depends on the order they run in. Many results are
// seeded with values the text does not hold, which tells a default or an untouched variable from a
// value that was read.
CWindow* Bound() {
  static CWindow* w = [] {
    Engine();
    kwType::ckw text = kw::Options("");
    return CQuorkit::GetStaticQuorkit()->GetEngineHost()->NewWindow(20, 20, 100, 80, "opts", &text);
  }();
  return w;
}

// Restores the module's "none" switch when the test ends.
class CNoneRule {
 public:
  // The initialiser reads the old setting before the body overwrites it; the destructor puts it
  // back.
  explicit CNoneRule(bool on) : m_saved(g_noneIsAbsent.load()) { g_noneIsAbsent = on; }
  ~CNoneRule() { g_noneIsAbsent = m_saved; }

 private:
  bool m_saved;
};

}  // namespace

TEST(CWindowOptions, PairsReadBothNumbersOrGiveTheDefault) {
  CWindow* w = Bound();
  // Negative numbers are refused in a text, so -7 and -8 can only come from this default.
  const stOptPair_t def{-7, -8, true};
  // Blanks around the comma are allowed, but both numbers must be there. A number too large for an
  // int becomes 2147483647.
  struct {
    const char* text;
    const char* name;
    int a, b;
    bool valid;
  } cases[] = {
      {"Size=300,200", "size", 300, 200, true},
      {"x,SIZE=100 , 200,y", "Size", 100, 200, true},
      {"Size=19,20", "size", 19, 20, true},
      {"Size=30 x", "size", -7, -8, false},
      {"Size=30", "size", -7, -8, false},
      {"Size=-3,4", "size", -7, -8, false},
      {"Size=3,-4", "size", -7, -8, false},
      {"Size=99999999999,1", "size", 2147483647, 1, true},
      {"Other=1,2", "size", -7, -8, false},
      {"Size=1,2", "", -7, -8, false},
      {"", "size", -7, -8, false},
  };
  for (const auto& c : cases) {
    w->SetOptionText(c.text);
    stOptPair_t got = w->OptionPair(c.name, def);
    EXPECT_EQ(got.a, c.a) << c.text;
    EXPECT_EQ(got.b, c.b) << c.text;
    // Starts as valid, so a false afterwards was written by the call.
    stOptPair_t opt{1, 1, true};
    w->OptionPairOpt(opt, c.name);
    EXPECT_EQ(opt.valid, c.valid) << c.text;
  }
  w->SetOptionText("Size=1,2");
  CWindow unbound;
  unbound.SetOptionText("Size=1,2");
  // The text is set, but without a binding the default still comes back.
  EXPECT_FALSE(unbound.OptionPair("size", {0, 0, false}).valid);
  w->SetOptionText(nullptr);
}

TEST(CWindowOptions, NumbersAndSynonyms) {
  CWindow* w = Bound();
  w->SetOptionText("title=abc, w=50, Height=7, big=99999999999");
  // The names are synonyms: the text has no Width, so 50 comes from w.
  EXPECT_EQ(w->OptionIntDefault(";Width;w", -1), 50);
  EXPECT_EQ(w->OptionIntDefault(";Depth;d", -1), -1);
  int out = -5;
  EXPECT_TRUE(w->OptionIntValue(";Width;w", out));
  EXPECT_EQ(out, 50);
  EXPECT_TRUE(w->OptionInt("height", out));
  EXPECT_EQ(out, 7);
  out = -5;
  EXPECT_FALSE(w->OptionInt("depth", out));
  EXPECT_EQ(out, -5);
  EXPECT_EQ(w->OptionIntOrZero("depth"), 0);
  EXPECT_EQ(w->OptionIntOrZero("big"), 2147483647);
  bool found = true;
  EXPECT_EQ(w->OptionIntFound("depth", found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(w->OptionIntFound("height", found), 7);
  EXPECT_TRUE(found);
  // The name is there, so the option counts as present, though "abc" reads as 0.
  stOptInt_t opt = w->OptionIntOpt("title");
  EXPECT_TRUE(opt.present);
  EXPECT_EQ(opt.value, 0);
  EXPECT_FALSE(w->OptionIntOpt("depth").present);
  w->SetOptionText(nullptr);
  EXPECT_EQ(w->OptionIntFound("height", found), 0);
  EXPECT_FALSE(found);
}

TEST(CWindowOptions, FlagsFallBackToTheDefault) {
  CWindow* w = Bound();
  w->SetOptionText(nullptr);
  EXPECT_TRUE(w->OptionBool("Reversed", true));
  EXPECT_FALSE(w->OptionBool("Reversed", false));
  w->SetOptionText("hide,Reversed");
  // The default is false, so this true comes from the text.
  EXPECT_TRUE(w->OptionBool("reversed", false));
  EXPECT_FALSE(w->OptionBool("mirrored", false));
  w->SetOptionText(nullptr);
}

TEST(CWindowOptions, TextsFollowTheNoneRule) {
  CWindow* w = Bound();
  w->SetOptionText("Font=none, Title=\"a, b\", Empty=, Name=nonesuch");
  {
    // With the rule on, the value none counts as absent; nonesuch only begins with it and is kept.
    CNoneRule rule(true);
    bool found = true;
    EXPECT_STREQ(w->OptionString("font", &found).GetText(), "");
    EXPECT_FALSE(found);
    EXPECT_STREQ(w->OptionString("name", &found).GetText(), "nonesuch");
    EXPECT_TRUE(found);
    CString kept("kept");
    EXPECT_FALSE(w->OptionStringTo("font", kept));
    EXPECT_STREQ(kept.GetText(), "kept");
    // An empty value leaves the target alone too.
    EXPECT_FALSE(w->OptionStringTo("empty", kept));
    EXPECT_STREQ(kept.GetText(), "kept");
  }
  {
    CNoneRule rule(false);
    bool found = false;
    EXPECT_STREQ(w->OptionString("FONT", &found).GetText(), "none");
    EXPECT_TRUE(found);
  }
  bool found = false;
  // The quotes keep the comma inside the value.
  EXPECT_STREQ(w->OptionString("title", &found).GetText(), "a, b");
  EXPECT_TRUE(found);
  w->SetOptionText(nullptr);
}

TEST(CWindowOptions, PendingTextIsTheWindowsOwnCopy) {
  CWindow* w = Bound();
  {
    std::string caller = "Title=kept, w=12";
    w->SetOptionText(caller.c_str());
    // The binding frees its text when the call returns; the window must not read it afterwards.
    std::memset(caller.data(), 'z', caller.size());
  }
  EXPECT_EQ(w->OptionIntDefault("w", 0), 12);
  EXPECT_STREQ(w->OptionString("title").GetText(), "kept");
  w->SetOptionText(nullptr);
  EXPECT_STREQ(w->OptionString("title").GetText(), "");
}

TEST(CWindowOptions, ColoursParsedByTheEngine) {
  CWindow* w = Bound();
  w->SetOptionText("Color=\"255,0,0\", bg=\\x00FF00, bad=nocolour");
  EXPECT_EQ(w->OptionColor(";Colour;Color", RgbColor(1, 2, 3)), RgbColor(255, 0, 0));
  // A colour that cannot be parsed gives the default.
  EXPECT_EQ(w->OptionColor("bad", RgbColor(1, 2, 3)), RgbColor(1, 2, 3));
  RgbColor out(9, 9, 9);
  EXPECT_FALSE(w->OptionColorValue("missing", out));
  EXPECT_EQ(out, RgbColor(9, 9, 9));
  stOptColor_t opt{RgbColor(4, 5, 6), true};
  // A missing name clears present but leaves the colour, so a value set beforehand survives.
  w->OptionColorOpt(opt, "missing");
  EXPECT_FALSE(opt.present);
  EXPECT_EQ(opt.color, RgbColor(4, 5, 6));
  w->OptionColorOpt(opt, "bg");
  EXPECT_TRUE(opt.present);
  EXPECT_EQ(opt.color.green, 255);
  w->SetOptionText(nullptr);
}
