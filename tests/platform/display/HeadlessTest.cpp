// The headless display: composition of windows into pictures, layered windows, the screen size
// setting and snapshot files.
#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/Display.h"
#include "platform/testing/TestEntry.h"
#include "platform/user/Surface.h"
#include "support/ChildProcess.h"
#include "support/DibCanvas.h"
#include "support/GuiThread.h"

extern char** environ;

namespace {

constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF, kGreen = 0x0000FF00;

void Fill(HWND hwnd, uint32_t colour) {
  std::shared_ptr<Plat::CWindowSurface> s = Plat::GetWindowSurface(hwnd);
  ASSERT_TRUE(s);
  {
    Plat::CSurfaceLock lock(*s);
    std::fill(s->Pixels(), s->Pixels() + (size_t)s->Width() * s->Height(), colour);
  }
  s->Changed(nullptr);
}

HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD ex = 0,
          const wchar_t* title = L"") {
  QuorTest::RecordingClass(L"QuorHeadlessTest");
  return CreateWindowExW(ex, L"QuorHeadlessTest", title, style, x, y, w, h, parent, nullptr, nullptr,
                         nullptr);
}

struct stPicture_t {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

stPicture_t Snapshot(HWND hwnd, bool clientOnly) {
  stPicture_t p;
  long long bytes = quor_test_snapshot_window((uintptr_t)hwnd, clientOnly, nullptr, 0, &p.width, &p.height);
  EXPECT_EQ(bytes, (long long)p.width * p.height * 4);
  p.pixels.resize((size_t)p.width * p.height);
  quor_test_snapshot_window((uintptr_t)hwnd, clientOnly, p.pixels.data(), bytes, &p.width, &p.height);
  return p;
}

TEST(HeadlessTest, WindowSnapshotIsPixelExact) {
  EXPECT_STREQ(Plat::DisplayName(), "headless");
  HWND top = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, 300, 200, 42, 32);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 5, 8, 6, top);
  Fill(top, kRed);
  Fill(child, kBlue);
  stPicture_t client = Snapshot(top, true);
  ASSERT_EQ(client.width, 40);
  ASSERT_EQ(client.height, 30);
  // Each row: a client point and the colour it must have.
  struct stProbe_t {
    int x, y;
    uint32_t colour;
  };
  const stProbe_t probes[] = {{0, 0, kRed},    {39, 29, kRed}, {10, 5, kBlue},
                              {17, 10, kBlue}, {18, 10, kRed}, {9, 5, kRed}};
  for (const auto& p : probes) EXPECT_EQ(client.At(p.x, p.y), p.colour) << p.x << "," << p.y;
  stPicture_t whole = Snapshot(top, false);
  ASSERT_EQ(whole.width, 42);
  EXPECT_EQ(whole.At(1, 1), kRed);
  EXPECT_NE(whole.At(0, 0), kRed);  // the border the layer draws
  // The desktop shows the window at its place.
  int w = 0, h = 0;
  long long bytes = quor_test_snapshot_desktop(nullptr, 0, &w, &h);
  std::vector<uint32_t> desk((size_t)bytes / 4);
  quor_test_snapshot_desktop(desk.data(), bytes, &w, &h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(desk[(size_t)(200 + 1 + 5) * w + 300 + 1 + 10], kBlue);
  EXPECT_EQ(desk[0], Plat::kDesktopColour);
  // A hidden child is not drawn; a snapshot of no window fails.
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(Snapshot(top, true).At(10, 5), kRed);
  DestroyWindow(top);
  EXPECT_EQ(quor_test_snapshot_window((uintptr_t)top, 1, nullptr, 0, &w, &h), -1);
}

TEST(HeadlessTest, SurfaceFollowsTheClientSizeAndKeepsItsPixels) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 20, 10);
  Fill(top, kGreen);
  SetWindowPos(top, nullptr, 0, 0, 30, 12, SWP_NOMOVE | SWP_NOZORDER);
  stPicture_t p = Snapshot(top, true);
  ASSERT_EQ(p.width, 30);
  EXPECT_EQ(p.At(19, 9), kGreen);
  EXPECT_EQ(p.At(25, 11), Plat::CWindowSurface::kBlank);
  DestroyWindow(top);
}

TEST(HeadlessTest, LayeredWindowsShowOnceTheirAttributesAreSet) {
  HWND layered = Make(WS_POPUP | WS_VISIBLE, 600, 600, 4, 4, nullptr, WS_EX_LAYERED);
  Fill(layered, kBlue);
  {
    std::shared_ptr<Plat::CWindowSurface> s = Plat::GetWindowSurface(layered);
    Plat::CSurfaceLock lock(*s);
    s->Pixels()[0] = kGreen;  // the colour key: see-through
  }
  auto deskAt = [](int x, int y) {
    int w, h;
    std::vector<uint32_t> d(1920 * 1080);
    quor_test_snapshot_desktop(d.data(), (long long)d.size() * 4, &w, &h);
    return d[(size_t)y * w + x];
  };
  EXPECT_EQ(deskAt(601, 601), Plat::kDesktopColour);
  EXPECT_NE(WindowFromPoint(POINT{601, 601}), layered);  // not there for the mouse either
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(0, 255, 0), 255, LWA_COLORKEY));
  EXPECT_EQ(WindowFromPoint(POINT{601, 601}), layered);
  EXPECT_EQ(deskAt(601, 601), kBlue);
  EXPECT_EQ(deskAt(600, 600), Plat::kDesktopColour);
  SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA);
  uint32_t half = deskAt(601, 601);
  EXPECT_NEAR((int)(half & 0xFF), (0xFF + (Plat::kDesktopColour & 0xFF)) / 2, 2);
  DestroyWindow(layered);
}

// Starts this test program again with one test selected and extra environment variables; its
// standard error goes to errPath when one is given. The process id, or -1.
pid_t SpawnSelf(const std::string& filter, const std::vector<std::string>& env,
                const std::string& errPath = "") {
  std::string exe = std::filesystem::read_symlink("/proc/self/exe");
  std::string arg = "--gtest_filter=" + filter;
  std::vector<std::string> vars = env;
  vars.push_back("QUOR_HEADLESS_CHILD=1");
  for (char** e = environ; *e; e++) {
    std::string v = *e;
    if (v.rfind("QUORLET_", 0) != 0) vars.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {exe.data(), arg.data(), nullptr};
  // The child's own test report is not wanted in this one's output.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  if (!errPath.empty())
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&files);
  return rc == 0 ? pid : -1;
}

// The exit status of a spawned child, -1 when it did not end by itself (within a minute it is
// killed, so that a stuck child fails its test rather than holding the run).
int WaitFor(pid_t pid) {
  int status = 0;
  if (pid <= 0) return -1;
  if (!QuorTest::WaitForChild(pid, 60000, &status)) {
    ADD_FAILURE() << "a spawned child did not end within a minute; killed";
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunSelf(const std::string& filter, const std::vector<std::string>& env) {
  return WaitFor(SpawnSelf(filter, env));
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool InChild() { return std::getenv("QUOR_HEADLESS_CHILD") != nullptr; }

TEST(HeadlessChild, DrawsAndClosesAWindow) {
  if (!InChild()) GTEST_SKIP() << "runs as a child of HeadlessTest";
  HWND top = Make(WS_POPUP | WS_VISIBLE, 10, 10, 16, 8, nullptr, 0, L"snap test");
  Fill(top, kRed);
  // A changed window is written without waiting for it to close.
  std::filesystem::path dir = std::getenv("QUORLET_SNAPSHOT_DIR");
  bool written = false;
  for (int i = 0; i < 2000 && !written; i++) {  // 20 s at most: only a failing run waits that long
    Sleep(10);
    written = !std::filesystem::is_empty(dir);
  }
  EXPECT_TRUE(written);
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
  DestroyWindow(top);
}

// Forks while the writer thread is busy with a changing window: each child makes and closes a
// window of its own and ends at once, never held by a lock the writer had when it forked.
TEST(HeadlessChild, ForkedChildrenMakeWindowsWhileSnapshotsAreWritten) {
  if (!InChild()) GTEST_SKIP() << "runs as a child of HeadlessTest";
  HWND busy = Make(WS_POPUP | WS_VISIBLE, 10, 10, 64, 48, nullptr, 0, L"busy");
  for (int i = 0; i < 200; i++) {
    Fill(busy, i % 2 ? kRed : kBlue);
    const QuorTest::stChildResult_t child = QuorTest::RunInChild(
        [] { DestroyWindow(Make(WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, 0, L"forked")); }, 20);
    ASSERT_TRUE(child.exited && child.status == 0) << "fork " << i;
  }
  DestroyWindow(busy);
}

// A window beside a drop shadow (layered, click-through, its picture all per-pixel alpha), a
// layered window that was never given its look, and a window hidden at once: the window and the
// one hidden leave a picture.
TEST(HeadlessChild, AShadowAnUnshownAndAHiddenWindow) {
  if (!InChild()) GTEST_SKIP() << "runs as a child of HeadlessTest";
  HWND top = Make(WS_POPUP | WS_VISIBLE, 10, 10, 16, 8, nullptr, 0, L"owner");
  Fill(top, kRed);
  HWND shadow = Make(WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, top, WS_EX_LAYERED | WS_EX_TRANSPARENT);
  CDibCanvas image(16, 8, 0);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) image.Row(y)[x * 4 + 3] = 100;  // a grey veil: black at alpha 100
  POINT at{15, 15}, from{0, 0};
  SIZE size{16, 8};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(shadow, nullptr, &at, &size, image.Dc(), &from, 0, &blend, ULW_ALPHA));
  HWND unshown = Make(WS_POPUP | WS_VISIBLE, 40, 40, 8, 8, nullptr, WS_EX_LAYERED, L"unshown");
  Fill(unshown, kBlue);
  // Hidden before the writer ever looked at it: its picture is taken as it goes out of sight.
  HWND brief = Make(WS_POPUP | WS_VISIBLE, 60, 60, 8, 8, nullptr, 0, L"brief");
  Fill(brief, kGreen);
  ShowWindow(brief, SW_HIDE);
  EXPECT_EQ(quor_test_flush_snapshots(), 1);
  DestroyWindow(brief);
  DestroyWindow(unshown);
  DestroyWindow(top);  // takes its shadow with it
}

// Pictures the same window again and again, as fast as the writer takes them; another process does
// the same into the same folder at the same time.
TEST(HeadlessChild, PicturesOneWindowOverAndOver) {
  if (!InChild()) GTEST_SKIP() << "runs as a child of HeadlessTest";
  HWND top = Make(WS_POPUP | WS_VISIBLE, 10, 10, 64, 48, nullptr, 0, L"shared title");
  for (int i = 0; i < 150; i++) {
    Fill(top, i % 2 ? kRed : kBlue);
    ASSERT_EQ(quor_test_flush_snapshots(), 1);
  }
  DestroyWindow(top);
}

TEST(HeadlessChild, ReportsTheScreen) {
  if (!InChild()) GTEST_SKIP() << "runs as a child of HeadlessTest";
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), std::atoi(std::getenv("QUOR_EXPECT_WIDTH")));
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), std::atoi(std::getenv("QUOR_EXPECT_HEIGHT")));
}

TEST(HeadlessTest, ChangedAndClosingWindowsLeaveAPngThatReadsBack) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quor-snap-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(RunSelf("HeadlessChild.DrawsAndClosesAWindow", {"QUORLET_SNAPSHOT_DIR=" + dir.string()}), 0);
  std::filesystem::path file;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("snap_test-", 0) == 0) file = e.path();
  ASSERT_FALSE(file.empty());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(image.width, 16u);
  EXPECT_EQ(image.height, 8u);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
  std::filesystem::remove_all(dir);
}

TEST(HeadlessTest, AForkedChildIsNotHeldByTheSnapshotWriter) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quor-fork-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  EXPECT_EQ(RunSelf("HeadlessChild.ForkedChildrenMakeWindowsWhileSnapshotsAreWritten",
                    {"QUORLET_SNAPSHOT_DIR=" + dir.string()}),
            0);
  std::filesystem::remove_all(dir);
}

TEST(HeadlessTest, OnlyWindowsWithAPictureOfTheirOwnWriteOne) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quor-shadow-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(
      RunSelf("HeadlessChild.AShadowAnUnshownAndAHiddenWindow", {"QUORLET_SNAPSHOT_DIR=" + dir.string()}), 0);
  std::vector<std::string> names = FileNames(dir);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].rfind("brief-", 0), 0u) << names[0];
  EXPECT_EQ(names[1].rfind("owner-", 0), 0u) << names[1];
  std::filesystem::remove_all(dir);
}

// A snapshot folder that does not exist yet is made, with its parents, at the first picture.
TEST(HeadlessTest, AMissingSnapshotFolderIsMadeWithItsParents) {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quor-nested-" + std::to_string(getpid()));
  std::filesystem::path dir = root / "pictures" / "run";
  std::filesystem::remove_all(root);
  std::filesystem::path err = root.string() + ".err";
  ASSERT_EQ(WaitFor(SpawnSelf("HeadlessChild.AShadowAnUnshownAndAHiddenWindow",
                              {"QUORLET_SNAPSHOT_DIR=" + dir.string()}, err)),
            0);
  // Only the snapshot writer's complaint counts: a sanitizer run adds reports of its own.
  EXPECT_EQ(ReadWhole(err).find("could not write snapshot"), std::string::npos) << ReadWhole(err);
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_EQ(FileNames(dir).size(), 2u);
  std::filesystem::remove(err);
  std::filesystem::remove_all(root);
}

// Two processes picture windows of the same title (and, each counting from its own start, the same
// handle) into one folder at once: neither fails a write, and the folder ends with whole pictures.
TEST(HeadlessTest, TwoProcessesShareASnapshotFolder) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quor-share-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    std::string env = "QUORLET_SNAPSHOT_DIR=" + dir.string();
    std::filesystem::path err1 = dir.string() + ".err1", err2 = dir.string() + ".err2";
    pid_t first = SpawnSelf("HeadlessChild.PicturesOneWindowOverAndOver", {env}, err1);
    pid_t second = SpawnSelf("HeadlessChild.PicturesOneWindowOverAndOver", {env}, err2);
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_EQ(WaitFor(second), 0);
    EXPECT_EQ(ReadWhole(err1), "");
    EXPECT_EQ(ReadWhole(err2), "");
    std::filesystem::remove(err1);
    std::filesystem::remove(err2);
    std::vector<std::string> names = FileNames(dir);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
      EXPECT_EQ(name.rfind("shared_title-", 0), 0u) << name;
      EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      EXPECT_TRUE(png_image_begin_read_from_file(&image, (dir / name).c_str())) << name;
      png_image_free(&image);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(HeadlessTest, ScreenSizeComesFromTheEnvironment) {
  // Each row: QUORLET_SCREEN and the size it gives.
  struct stCase_t {
    const char* value;
    const char* width;
    const char* height;
  };
  const stCase_t cases[] = {
      {"800x600", "800", "600"}, {"800 by 600", "1920", "1080"}, {"0x5", "1920", "1080"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunSelf("HeadlessChild.ReportsTheScreen",
                      {std::string("QUORLET_SCREEN=") + c.value, std::string("QUOR_EXPECT_WIDTH=") + c.width,
                       std::string("QUOR_EXPECT_HEIGHT=") + c.height}),
              0)
        << c.value;
  }
  // Asking for the x11 display, not built in yet, still gives a working headless display.
  EXPECT_EQ(RunSelf("HeadlessChild.ReportsTheScreen",
                    {"QUORLET_DISPLAY=x11", "QUOR_EXPECT_WIDTH=1920", "QUOR_EXPECT_HEIGHT=1080"}),
            0);
}

}  // namespace
