// The defaults file: the switch-off text, images from memory, the search order at start-up, every
// applied key, re-applying, DisableInit and DisableDefaults, and the printed search places. The
// search runs when the application starts, so each case that starts it runs in a child.
#include "app/Defaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppChild.h"
#include "app/CQuorkit.h"
#include "engine/GuiThread.h"
#include "support/BmpMake.h"
#include "support/VolumeText.h"

using namespace Quor;
using QuorTest::RunAppChild;
using QuorTest::stAppChild_t;

namespace {

namespace fs = std::filesystem;

// A width x 1 24-bit BMP file.
std::vector<uint8_t> TinyBmp(int width = 2) {
  // The tests tell images apart by width alone: 2 for the usual one, 3 for one that breaks its
  // declared size.
  QuorTest::stBmpLayout_t layout;
  layout.width = width;
  layout.height = 1;
  return QuorTest::MakeBmp(layout);
}

// A fresh folder of the test's own, removed at the end.
struct CTempDir {
  CTempDir() {
    // Has to be a writable array, since mkdtemp puts the real name over the X characters.
    char name[] = "/tmp/quor-defaults-XXXXXX";
    path = mkdtemp(name) ? name : "";
  }
  // Don't copy this struct: the first copy to go would remove the folder under the others. The
  // error_code form keeps remove_all from throwing out of a destructor.
  ~CTempDir() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  // Binary mode and the explicit size let image bytes, zeros included, and the \r\n line ends
  // reach the file unchanged. Returns the full path for use in a call or another file.
  std::string Write(const std::string& name, const std::string& text) const {
    std::string file = path + "/" + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    return file;
  }
  std::string path;
};

// Checks in a child: a failed one prints its text, and the child ends with status 1.
struct CChildChecks {
  bool ok = true;
  // A gtest failure recorded in a child would not reach the parent's result, so failures travel as
  // printed text and exit status. Checking goes on after a failure, so one run lists them all.
  void Check(bool condition, const std::string& what) {
    if (!condition) {
      std::printf("FAILED: %s\n", what.c_str());
      ok = false;
    }
  }
  // _exit does not flush stdio, so the FAILED lines would be lost without the flush. It also runs
  // no destructors, so a child never removes the parent's temporary folder.
  void End() {
    std::fflush(nullptr);
    _exit(ok ? 0 : 1);
  }
};

// The two checks differ: exited tells that the child ended at all, status that its checks passed.
void ExpectChildPassed(const stAppChild_t& child) {
  EXPECT_TRUE(child.exited) << child.output;
  EXPECT_EQ(child.status, 0) << child.output;
}

TEST(DefaultsTest, SwitchOffText) {
  // Blanks and tabs are dropped, case is ignored, and "true" may stand anywhere in what remains:
  // "t r\tu e" becomes "true", and "untrue" switches off as well. The bytes of a UTF-8 letter are
  // kept, so the row with one in place of the u doesn't match.
  struct {
    const char* text;
    bool disables;
  } cases[] = {{"true", true},
               {"TRUE", true},
               {" True ", true},
               {"t r\tu e", true},
               {"untrue", true},
               {"yes", false},
               {"1", false},
               {"", false},
               {"tru e\x01", true},
               {"tr\xc3\xbc"
                "e",
                false},
               {nullptr, false}};
  for (const auto& c : cases)
    EXPECT_EQ(DefaultsDisabledByText(c.text), c.disables) << (c.text ? c.text : "(null)");
}

TEST(DefaultsTest, ImagesFromMemoryAnswerTheirCodes) {
  std::vector<uint8_t> bmp = TinyBmp();
  // One byte more than the 55 that are refused as too short, so here it is the signature that
  // decides.
  std::vector<uint8_t> gif(56, 0);
  std::memcpy(gif.data(), "GIF89a", 6);
  // A correct signature with zeros behind it: the format is recognised and the decoding then
  // fails, which gives 7 and not the 4 of an unsupported format.
  std::vector<uint8_t> badPng(80, 0);
  std::memcpy(badPng.data(), "\x89PNG\r\n\x1a\n", 8);
  std::vector<uint8_t> badJpeg(80, 0x11);
  badJpeg[0] = 0xFF, badJpeg[1] = 0xD8, badJpeg[2] = 0xFF;
  struct {
    const char* name;
    const uint8_t* data;
    size_t size;
    int code;
  } cases[] = {{"no memory", nullptr, 10, 6},
               {"size 0", bmp.data(), 0, 6},
               {"55 bytes", bmp.data(), 55, 5},
               {"GIF", gif.data(), gif.size(), 4},
               {"broken PNG", badPng.data(), badPng.size(), 7},
               {"broken JPEG", badJpeg.data(), badJpeg.size(), 7},
               {"BMP", bmp.data(), bmp.size(), 0}};
  for (const auto& c : cases) {
    // No row expects -1, so a call that leaves the code unset fails the comparison.
    int code = -1;
    CBitmap image = CQuorkit::ReadImageMem(c.data, c.size, &code);
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(image.HasData(), c.code == 0) << c.name;
  }
  // The code pointer may be null; the image must still come back.
  CBitmap image = CQuorkit::ReadImageMem(bmp.data(), bmp.size(), nullptr);
  ASSERT_EQ(image.width, 2);
  // Index 3 is the first channel of the second pixel, so this checks the channel order and that
  // pixels lie three bytes apart.
  for (int c = 0; c < 3; c++) EXPECT_EQ(image.pixels[3 + c], QuorTest::BmpChannel(1, 0, c)) << c;

  CTempDir dir;
  int error = -1;
  EXPECT_FALSE(CQuorkit::ReadImageFile(nullptr, &error).HasData());
  // Files have codes of their own ahead of the image codes: 1 for a null name, 2 for a file that
  // isn't there.
  EXPECT_EQ(error, 1);
  EXPECT_FALSE(CQuorkit::ReadImageFile((dir.path + "/missing.bmp").c_str(), &error).HasData());
  EXPECT_EQ(error, 2);
  std::string file = dir.Write("ok.bmp", std::string(bmp.begin(), bmp.end()));
  EXPECT_TRUE(CQuorkit::ReadImageFile(file.c_str(), &error).HasData());
  EXPECT_EQ(error, 0);
}

// Every key of a file named before the application starts, applied at its start.
TEST(DefaultsTest, KeysOfAFileAreAppliedAtStartUp) {
  QUOR_NEEDS_FRESH_PROCESS();
  CTempDir dir;
  std::vector<uint8_t> bmp = TinyBmp();
  std::string image = dir.Write("back.bmp", std::string(bmp.begin(), bmp.end()));
  // The values carry blanks, quotes and an empty entry on purpose, as tidying is checked along
  // with reading. ClsBitmap names the file written just above, so that file has to exist before
  // the child starts.
  std::string file = dir.Write("mine.ini",
                               "FileType=Defaults\r\n"
                               "Cls = Red , Blue\r\n"
                               "RadialCls=\r\n"
                               "WinGradient=1,2,300,400\r\n"
                               "WinPenGradient=5,6,7,8\r\n"
                               "WindowTitle=\"   My    Own   Title  \"\r\n"
                               "DevWindowYOffset=33\r\n"
                               "DevWindowDrawBar=false\r\n"
                               "WinUpdateTimerMs=5\r\n"
                               "ClsBitmap=" +
                                   image + "\r\n");
  stAppChild_t child = RunAppChild([&] {
    CChildChecks c;
    // Nothing is applied yet, as the application isn't running; the next line starts it, and that
    // reads the file.
    CQuorkit::SetDefaultsFile(file.c_str());
    CQuorkit* app = CQuorkit::GetStaticQuorkit();
    c.Check(app && app->GetEngine(), "the application started");
    const stAppDefaults_t& d = AppDefaults();
    c.Check(
        d.clsSet && d.clsColors.color1 == RgbColor(255, 0, 0) && d.clsColors.color2 == RgbColor(0, 0, 255),
        "Cls read as two colours with its blanks removed");
    // Parsed after the start from the text an empty entry stands for. The IsValid check below
    // keeps two failed parses from passing as equal.
    stColorGradient_t radial = stColorGradient_t::FromText("DefaultBgColor*1.1,DefaultBgColor*.7");
    c.Check(d.radialSet && d.radialColors.color1 == radial.color1 && d.radialColors.color2 == radial.color2 &&
                radial.color1.IsValid(),
            "an empty RadialCls stands for the default background pair");
    c.Check(d.brushRectSet && d.brushRect[0] == 1 && d.brushRect[1] == 2 && d.brushRect[2] == 300 &&
                d.brushRect[3] == 400,
            "WinGradient");
    c.Check(d.penRectSet && d.penRect[0] == 5 && d.penRect[3] == 8, "WinPenGradient");
    // Blanks at both ends go and inner runs shrink to one: "   My    Own   Title  " becomes "My
    // Own Title".
    c.Check(d.titleSet && std::string(d.title.GetText()) == "My Own Title", "WindowTitle tidied");
    c.Check(d.devOffsetSet && d.devOffset == 33, "DevWindowYOffset");
    c.Check(!d.devTopBar, "DevWindowDrawBar false");
    c.Check(g_winUpdateTimerMs.load() == 5, "WinUpdateTimerMs taken without the setter's limit");
    c.Check(d.clsBitmap.width == 2 && d.clsBitmap.height == 1, "ClsBitmap read from its file");
    c.End();
  });
  ExpectChildPassed(child);
}

// The update timer period of a file: taken as written when above 0 (even below the setter's
// least), the period before kept at 0 or below and above 10,000.
TEST(DefaultsTest, UpdateTimerPeriodOfAFile) {
  QUOR_NEEDS_FRESH_PROCESS();
  CTempDir dir;
  struct {
    const char* value;
    int period;  // after the file is applied, the one before being 33
  } cases[] = {{"5", 5}, {"0", 33}, {"-3", 33}, {"10001", 33}, {"10000", 10000}};
  // Written by the parent, so the child only has to read them; files[i] belongs to cases[i].
  std::vector<std::string> files;
  for (const auto& c : cases)
    files.push_back(dir.Write(std::string("t") + c.value + ".ini",
                              std::string("FileType=Defaults\r\nWinUpdateTimerMs=") + c.value + "\r\n"));
  std::string before = dir.Write("before.ini", "FileType=Defaults\r\nWinUpdateTimerMs=33\r\n");
  stAppChild_t child = RunAppChild([&] {
    CChildChecks c;
    // Replaces any inherited value, so a switch-off in the surrounding environment can't change
    // the result.
    setenv("QuorDisableDefaults", "no", 1);
    CQuorkit::GetStaticQuorkit();
    for (size_t i = 0; i < std::size(cases); i++) {
      // Puts the period back to 33 before each case. Without it the row for 0, coming after the
      // row for 5, would find 5 kept.
      CQuorkit::SetDefaultsFile(before.c_str());
      // With the application running, the file is applied at once, so the period can be read on
      // the next line.
      CQuorkit::SetDefaultsFile(files[i].c_str());
      c.Check(g_winUpdateTimerMs.load() == cases[i].period, std::string("WinUpdateTimerMs=") +
                                                                cases[i].value + " gives " +
                                                                std::to_string(g_winUpdateTimerMs.load()));
    }
    c.End();
  });
  ExpectChildPassed(child);
}

// Embedded images must have their declared size; DisableInit clears the flags and keeps the rest;
// a file that cannot be read re-applies the text loaded before; DisableDefaults drops what was
// applied except the timer period.
TEST(DefaultsTest, ReapplyDisableInitAndDisableDefaults) {
  QUOR_NEEDS_FRESH_PROCESS();
  CTempDir dir;
  std::vector<uint8_t> bmp = TinyBmp(), wide = TinyBmp(3);
  // Declares 2 x 1 and embeds an image of just that size, so its image is taken; wrong.ini keeps
  // the declaration but holds one 3 wide.
  std::string first = dir.Write("first.ini",
                                "FileType=Defaults\r\nCls=Green\r\nWindowTitle=First\r\n"
                                "WinUpdateTimerMs=7\r\nClsBitmapSize=2,1\r\n" +
                                    QuorTest::VolumeEntry("ClsBitmap", bmp, QuorTest::VolumeChecksum(bmp)));
  // The checksum is computed from the wide image itself, leaving the size as the only reason to
  // refuse it.
  std::string wrongSize =
      dir.Write("wrong.ini", "FileType=Defaults\r\nClsBitmapSize=2,1\r\n" +
                                 QuorTest::VolumeEntry("ClsBitmap", wide, QuorTest::VolumeChecksum(wide)));
  std::string off = dir.Write("off.ini", "FileType=Defaults\r\nDisableInit=true\r\nCls=Blue\r\n");
  // Only a path: the file is never written, so reading it has to fail.
  std::string missing = dir.path + "/missing.ini";
  stAppChild_t child = RunAppChild([&] {
    CChildChecks c;
    setenv("QuorDisableDefaults", "no", 1);
    CQuorkit::GetStaticQuorkit();
    // A reference to the live defaults, so each check sees the state after the latest call.
    const stAppDefaults_t& d = AppDefaults();
    // Taken from the colour registry instead of fixed channel values, so the test doesn't depend
    // on which green that is.
    RgbColor green = stColorGradient_t::FromText("Green").color1;
    c.Check(green.IsValid(), "the colour registry knows Green");
    CQuorkit::SetDefaultsFile(first.c_str());
    c.Check(d.clsSet && d.titleSet && d.clsColors.color1 == green, "first file applied at once");
    c.Check(d.clsBitmap.width == 2, "embedded image of its declared size taken");
    CQuorkit::SetDefaultsFile(wrongSize.c_str());
    // The image of the first file stays in place: the width is still 2, not 3.
    c.Check(d.clsBitmap.width == 2, "an embedded image of another size than declared is ignored");
    // wrong.ini has neither Cls nor WindowTitle, so loading it clears both flags while the stored
    // title stays, as the next check shows.
    c.Check(!d.clsSet && !d.titleSet, "the new text's flags replace the old");
    c.Check(std::string(d.title.GetText()) == "First", "the title text stays");
    // Sets the flags again first. They are already clear after wrong.ini, and DisableInit would
    // then have nothing to show.
    CQuorkit::SetDefaultsFile(first.c_str());
    CQuorkit::SetDefaultsFile(off.c_str());
    // off.ini also says Cls=Blue; color1 still being green shows that the key was not applied.
    c.Check(!d.clsSet && !d.titleSet && d.clsColors.color1 == green, "DisableInit clears the flags only");
    CQuorkit::SetDefaultsFile(first.c_str());
    // Names a different file but leaves the loaded text alone, so first.ini's text is applied once
    // more and both flags are set.
    CQuorkit::SetDefaultsFile(missing.c_str());
    c.Check(d.clsSet && d.titleSet, "a file that cannot be read re-applies the text before");
    CQuorkit::DisableDefaults();
    // Unlike DisableInit, this drops the image and empties the title text too, not just the flags.
    c.Check(!d.clsSet && !d.titleSet && !d.clsBitmap.HasData() && *d.title.GetText() == 0,
            "DisableDefaults drops the applied defaults");
    // 7 comes from first.ini, the last text applied.
    c.Check(g_winUpdateTimerMs.load() == 7, "the timer period stays");
    c.End();
  });
  ExpectChildPassed(child);
}

// The search order: the explicit file, the QuorDefaults variable, then the current directory;
// the switch-off variable stops it all.
TEST(DefaultsTest, SearchOrderAndSwitchOff) {
  QUOR_NEEDS_FRESH_PROCESS();
  CTempDir dir;
  // Each file carries a title of its own, so the title found tells which place was used.
  std::string fromEnv = dir.Write("env.ini", "FileType=Defaults\r\nWindowTitle=FromEnv\r\n");
  std::string fromExplicit = dir.Write("explicit.ini", "FileType=Defaults\r\nWindowTitle=FromExplicit\r\n");
  // Present in every case, so the rows that expect another title also show that the search stopped
  // before the current directory.
  dir.Write("QuorDefaults.ini", "FileType=Defaults\r\nWindowTitle=FromCwd\r\n");
  struct {
    const char* name;
    bool setExplicit, setEnv;
    const char* disable;
    const char* title;  // null: nothing applied
  } cases[] = {
      {"current directory", false, false, nullptr, "FromCwd"},
      {"variable before current directory", false, true, nullptr, "FromEnv"},
      {"explicit before variable", true, true, nullptr, "FromExplicit"},
      {"switched off", true, true, " T r u e ", nullptr},
      {"'yes' does not switch off", false, false, "yes", "FromCwd"},
  };
  for (const auto& k : cases) {
    // A child for each case, because the start-up search, the current directory and the
    // environment belong to the process and would carry over to the next row.
    stAppChild_t child = RunAppChild([&] {
      CChildChecks c;
      if (chdir(dir.path.c_str()) != 0) c.Check(false, "chdir");
      if (k.setEnv) setenv("QuorDefaults", fromEnv.c_str(), 1);
      if (k.disable) setenv("QuorDisableDefaults", k.disable, 1);
      if (k.setExplicit) CQuorkit::SetDefaultsFile(fromExplicit.c_str());
      // Starts the search, so the directory, the variables and the explicit file all have to be in
      // place before it.
      CQuorkit::GetStaticQuorkit();
      const stAppDefaults_t& d = AppDefaults();
      // For a row without a title the null search text matters as well: it shows that no file was
      // loaded, not merely that no title was set.
      if (k.title)
        c.Check(d.titleSet && std::string(d.title.GetText()) == k.title,
                std::string("title ") + d.title.GetText());
      else
        c.Check(!d.titleSet && DefaultsSearch().text == nullptr, "nothing searched");
      c.End();
    });
    SCOPED_TRACE(k.name);
    // A child that hangs stops the table: the next ones would only add their own waits.
    ASSERT_TRUE(child.exited) << child.output;
    ExpectChildPassed(child);
  }
}

TEST(DefaultsTest, PrintedSearchPlaces) {
  QUOR_NEEDS_FRESH_PROCESS();
  CTempDir dir;
  stAppChild_t child = RunAppChild([&] {
    // A status apart from the 1 of failed checks, so a failed chdir can be told by its number.
    // This child has no End call; returning normally gives the 0 asserted below.
    if (chdir(dir.path.c_str()) != 0) _exit(3);
    CQuorkit::DisplayDefaultPaths();
    // Only the name is printed, so the file doesn't have to exist.
    CQuorkit::SetDefaultsFile("/some/where.ini");
    CQuorkit::DisplayDefaultPaths();
  });
  ASSERT_EQ(child.status, 0) << child.output;
  // The directory of the running test program, which the child shares with the parent.
  std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string();
  // Both printings end alike, as naming an explicit file changes only the first entry.
  std::string expectedTail =
      "    Added Dirs    = <no added directories set set>\n"
      "    Current Dir   = \"" +
      dir.path +
      "\"\n"
      "    Module Dir    = \"" +
      exeDir + "\"\n\n";
  std::string head = "--> Quorkit Default Ini Search Paths, in order of search priority:\n\n";
  EXPECT_EQ(child.output, head + "    Explicit File = <no explicit directory set>\n" + expectedTail + head +
                              "    Explicit File = \"/some/where.ini\"\n" + expectedTail);
}

}  // namespace
