// Fonts from descriptions: what each description makes, the cache that answers a description
// again, record names, and the window's current font with its ring.
#include <gtest/gtest.h>

#include <cctype>
#include <cwchar>
#include <string>

#include "core/ErrorContext.h"
#include "support/EngineFixture.h"
#include "support/Watchdog.h"

using namespace Quor;
using QuorTest::CTestWindow;
using QuorTest::Engine;

namespace {

LOGFONTW Of(HFONT font) { return QuorTest::FontOf(font); }

std::wstring Face(HFONT font) { return Of(font).lfFaceName; }

TEST(Fonts, DescriptionsGiveTheirFonts) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  r->MakeFont("Times New Roman,11", nullptr, nullptr, 0);  // a current face that is not Arial
  std::wstring current = Face(r->hCurFont);
  ASSERT_NE(current, L"Arial");
  // Each row: description, face (empty: the current one), height, width, weight, italic.
  const struct {
    const char* text;
    const wchar_t* face;
    int height, width, weight, italic;
  } cases[] = {
      {"Arial,12", L"Arial", -12, 0, 400, 0},
      {"Arial,15", L"Arial", -15, 0, 400, 0},
      {"arial,13,bold", L"Arial", -13, 0, 700, 0},
      {"Arial,12,bold,normal", L"Arial", -12, 0, 400, 0},
      {"Arial,12,normal,bold", L"Arial", -12, 0, 400, 0},
      {"Arial,12,8", L"Arial", -12, -8, 400, 0},
      {"Arial,12.5", L"Arial", 0, 0, 400, 0},
      {"Courier New,20,italic", L"Courier New", -20, 0, 400, 1},
      {"12,bold", L"", -12, 0, 700, 0},
      {"bold,12", L"", -12, 0, 700, 0},
      {"Arial Bold,20", L"", -20, 0, 700, 0},
      {"Arial,semibold,14", L"Arial", -14, 0, 400, 0},
  };
  for (const auto& c : cases) {
    HFONT font = r->MakeFont(c.text, nullptr, nullptr, 1);
    ASSERT_NE(font, nullptr) << c.text;
    LOGFONTW lf = Of(font);
    EXPECT_EQ(wcscasecmp(lf.lfFaceName, *c.face ? c.face : current.c_str()), 0) << c.text;
    EXPECT_EQ(lf.lfHeight, c.height) << c.text;
    EXPECT_EQ(lf.lfWidth, c.width) << c.text;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.text;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.text;
  }
  EXPECT_EQ(r->MakeFont("", nullptr, nullptr, 0), r->hCurFont);
  EXPECT_EQ(r->MakeFont(nullptr, nullptr, nullptr, 0), r->hCurFont);
}

// NAME as the last word, with or without "=" and a name, ends the description; a hang here
// holds the font and draw locks, so the watchdog is the failure.
TEST(Fonts, NameAtTheEndOfADescriptionReturns) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  for (const char* text : {",N", ",NAME", "Arial,12,N", "Arial,12,N=", "12,name", ",N,N", "N"}) {
    EXPECT_NE(r->MakeFont(text, nullptr, nullptr, 1), nullptr) << text;
    EXPECT_FALSE(r->drawLock->IsHeld()) << text;
  }
}

// Numbers in a description are read as the token scanner reads numbers: hexadecimal after "0x",
// the suffixes L, k (times 1024), U and b (binary), letters taken as digits, 32 bits kept. No
// bound is put on the size; only -2^31, which has no negation, is held at the largest height.
TEST(Fonts, NumbersAreReadAsTheScannerReadsThem) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  const struct {
    const char* text;
    int height, width;
  } cases[] = {
      {"Arial,0x20", -32, 0},
      {"Arial,20,0x10", -20, -16},
      {"Arial,2k", -2048, 0},
      {"Arial,101b", -5, 0},
      {"Arial,0x1b", -1, 0},  // a final "b" wins over "0x"
      {"Arial,12pt", -1908, 0},
      {"Arial,1zzz", -9214, 0},
      {"Arial,1zzz,14", -9214, -14},
      {"Arial,1000,1000", -1000, -1000},
      {"Arial,9214,1114794", -9214, -1114794},
      {"Arial,4294967297", -1, 0},
      {"Arial,99999999999", -1215752191, 0},
      {"Arial,4294967295", 1, 0},
      {"Arial,0x80000000", 2147483647, 0},
      {"Arial,20,0x80000000", -20, 2147483647},
      {"Arial,17,5", -17, -5},
  };
  for (const auto& c : cases) {
    HFONT font = r->MakeFont(c.text, nullptr, nullptr, 1);
    ASSERT_NE(font, nullptr) << c.text;
    LOGFONTW lf = Of(font);
    EXPECT_EQ(lf.lfHeight, c.height) << c.text;
    EXPECT_EQ(lf.lfWidth, c.width) << c.text;
    EXPECT_EQ(wcscasecmp(lf.lfFaceName, L"Arial"), 0) << c.text;
  }
  // A number that ends the face segment is the first item of the styles.
  HFONT bold = r->MakeFont("0x20,bold", nullptr, nullptr, 1);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(Of(bold).lfHeight, -32);
  EXPECT_EQ(Of(bold).lfWeight, 700);
}

TEST(Fonts, TheCacheAnswersAgainAndNamesFindTheirRecords) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  HFONT a = r->MakeFont("Arial,31", nullptr, nullptr, 1);
  EXPECT_EQ(r->MakeFont("Arial,31", nullptr, nullptr, 1), a);
  EXPECT_EQ(r->MakeFont("arial , 31", nullptr, nullptr, 1), a);
  // An unknown face takes the current face and is found again, not made once per call.
  HFONT unknown = r->MakeFont("Nosuchface,33", nullptr, nullptr, 1);
  EXPECT_EQ(r->MakeFont("Nosuchface,33", nullptr, nullptr, 1), unknown);
  // Companions.
  uint8_t bits = 0;
  HFONT regular = r->MakeFont("Arial,29,+bold,+italic", nullptr, &bits, 1);
  EXPECT_EQ(bits, 3);
  stFontRecord_t* record = nullptr;
  for (stFontRecord_t* f = e->fontList; f; f = f->next)
    if (f->regular == regular) record = f;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Of(record->bold).lfWeight, 900);
  EXPECT_EQ(Of(record->italic).lfItalic, 1);
  EXPECT_EQ(Of(record->boldItalic).lfWeight, 900);
  EXPECT_EQ(r->MakeFont("Arial,29", nullptr, nullptr, 1), regular);
  // NAME= makes a record of that name even when a shared one fits. The engine keeps its records
  // for the process's life, and a second NAME= record of a name is found after the first: each
  // run of the test names a record of its own.
  static int runs = 0;
  const std::string title = "Title9r" + std::to_string(runs++);
  std::string lower = title;
  for (char& c : lower) c = (char)std::tolower((unsigned char)c);
  ASSERT_EQ(e->FindFontRecord(lower.c_str()), nullptr) << "a record of the name was made before";
  HFONT titled = r->MakeFont(("Arial,31,name=" + title).c_str(), nullptr, nullptr, 1);
  ASSERT_NE(e->FindFontRecord(lower.c_str()), nullptr);
  EXPECT_EQ(e->FindFontRecord(lower.c_str())->regular, titled);
  // A record named like a face does not answer descriptions of that face.
  r->MakeFont("Times New Roman,30", "Arial", nullptr, 1);
  EXPECT_EQ(Of(r->MakeFont("Arial,31", nullptr, nullptr, 1)).lfHeight, -31);
  // A caller name finds its record also without a face.
  HFONT named = r->MakeFont("12,bold", "Xnamed", nullptr, 1);
  EXPECT_EQ(r->MakeFont("12,bold", "Xnamed", nullptr, 1), named);
  EXPECT_EQ(r->MakeFont("Arial,12", "Nosuchrecord", nullptr, 2), nullptr);
  EXPECT_EQ(e->FindFontRecord("NOSUCHRECORD"), nullptr);
  EXPECT_EQ(e->FindFontRecord(std::string(300, 'a').c_str()), nullptr);
}

TEST(Fonts, CurrentFontMeasuresAndTheRingKeepsThirtyTwo) {
  QUOR_WATCHDOG(30);
  CWinEngine* e = Engine();
  CTestWindow w("");
  stEngineWindow_t* r = w.window;
  HFONT big = r->MakeFont("Arial,40", nullptr, nullptr, 0);
  EXPECT_EQ(r->hCurFont, big);
  EXPECT_GE(r->lineHeight, 40);
  SIZE size{};
  ASSERT_TRUE(e->GetTextSize(w.record->index, "Hello", &size));
  EXPECT_GT(size.cx, 60);
  EXPECT_FALSE(e->GetTextSize(-1, "Hello", &size));
  EXPECT_EQ(size.cx, 0);

  HFONT small = r->MakeFont("Arial,10", nullptr, nullptr, 1);
  HFONT first = r->hCurFont;
  EXPECT_EQ(r->PopFont(1), first);  // an empty ring changes nothing
  for (int i = 0; i < 32; i++) EXPECT_TRUE(r->PushFont(i % 2 ? big : small));
  EXPECT_EQ(r->hCurFont, big);
  // The 33rd push is refused whole: the font stays and nothing is remembered.
  EXPECT_FALSE(r->PushFont(small));
  EXPECT_EQ(r->hCurFont, big);
  EXPECT_EQ(r->fontRingCount, 32);
  EXPECT_EQ(r->PopFont(0), small);  // remembered by the 32nd push: the font of the 31st
  EXPECT_EQ(r->PopFont(100), first);
  EXPECT_EQ(r->fontRingCount, 0);
}

}  // namespace

namespace {

// The font maker runs under a record of its own and leaves the caller's record on top, with the
// requests the caller left pending carried out once.
TEST(Fonts, MakingLeavesTheErrorContextAsItWas) {
  QUOR_WATCHDOG(30);
  CTestWindow w("");
  cError caller("Caller");
  caller.toggleRequest = 1;
  caller.clearRequest = 1;
  caller.reserved = 7;
  EXPECT_NE(w.window->MakeFont("Arial,23", nullptr, nullptr, 1), nullptr);
  EXPECT_EQ(cError::Head(), &caller);
  EXPECT_EQ(caller.armed, 0);
  EXPECT_EQ(caller.toggleRequest, 0);
  EXPECT_EQ(caller.reserved, 0);
  EXPECT_EQ(w.window->MakeFont("Nosuch,12", "Nosuchrecord", nullptr, 2), nullptr);
  EXPECT_EQ(cError::Head(), &caller);
  EXPECT_EQ(caller.armed, 0);
}

}  // namespace

namespace {

// The waiting writer by id: nothing for a missing window, an empty text or a control that is not
// a window; otherwise it writes, as the trying writer does when the lock is free.
TEST(WriteTextTo, WritesOnlyToWindows) {
  CWinEngine* e = Engine();
  CTestWindow w("");
  EXPECT_FALSE(e->WriteTextTo(w.id, "", false));
  EXPECT_FALSE(e->WriteTextTo(w.id, nullptr, false));
  EXPECT_FALSE(e->WriteTextTo(987654, "x", false));
  EXPECT_FALSE(e->WriteTextTo(w.id, "x", true)) << "not a child-kind record";
  w.window->SetWritePos(0, 0);
  EXPECT_TRUE(e->WriteTextTo(w.id, "abc", false));
  EXPECT_GT(w.window->writePos.x, 0);
  EXPECT_FALSE(w.window->textLock->IsHeld()) << "the lock is given back";
}

}  // namespace
