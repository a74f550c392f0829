// Package manifests: options, values and blobs from files, and the errors that name their line.
#include "resources/tools/PackageManifest.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "image/PgrPackage.h"
#include "resources/tools/ImageWrite.h"

namespace {

using namespace Quor;

class ManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/manifestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    std::vector<uint8_t> bmp = EncodeBmp24(stPixels_t(12, 8));
    std::ofstream(m_dir + "/up.bmp", std::ios::binary)
        .write((const char*)bmp.data(), (std::streamsize)bmp.size());
  }
  void TearDown() override {
    std::remove((m_dir + "/up.bmp").c_str());
    rmdir(m_dir.c_str());
  }
  std::string m_dir;
};

TEST_F(ManifestTest, ValuesBlobsAndOptions) {
  const char* text =
      "# the arrow box\n"
      "!header off\r\n"
      "\n"
      "Bitmaps:UpMask = @up.bmp compressed\n"
      "Bitmaps:Raw = @up.bmp raw\n"
      "  Radius = 100  \n"
      "Label = a = b\n";
  CPackageWriter w;
  std::string error;
  ASSERT_TRUE(ReadPackageManifest(text, m_dir, w, &error)) << error;
  std::vector<uint8_t> package = w.Build();
  CPgrPackage p;
  EXPECT_EQ(p.OpenMem(package.data(), 0), kPgrBadSize);  // no header
  ASSERT_EQ(p.OpenMem(package.data(), (uint32_t)package.size()), kPgrOk);
  EXPECT_EQ(p.GetBitmapEx("Bitmaps:UpMask").width, 12);
  EXPECT_EQ(p.GetBitmapEx("Bitmaps:Raw").height, 8);
  EXPECT_EQ(p.GetInt("Radius"), 100);
  EXPECT_STREQ(p.GetString("Label"), "a = b");
}

TEST_F(ManifestTest, ErrorsNameTheLine) {
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"A = 1\nno equals sign\n", "line 2: expected KEY = value"},
      {"!colour on\n", "line 1: unknown option !colour"},
      {"!header maybe\n", "line 1: expected on or off after !header"},
      {"B = @missing.bmp\n", "line 1: cannot read"},
      {"B = @up.bmp zipped\n", "line 1: unknown blob mode zipped"},
      {" = 5\n", "line 1: empty key"},
      {"T = @up.bmp\nU = @up.bmp raw\nV = @../nothing\n", "line 3: cannot read"},
      {"K = @.\n", "line 1: cannot read"},
      {"A = 1\nK = @/ raw\n", "line 2: cannot read"},
  };
  for (const auto& c : cases) {
    CPackageWriter w;
    std::string error;
    EXPECT_FALSE(ReadPackageManifest(c.text, m_dir, w, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
  }
}

// The packer tool reports what it cannot read and exits with 1: a folder named as the manifest or
// as a blob, a missing manifest.
TEST_F(ManifestTest, ThePackerReportsFoldersAndMissingFiles) {
  std::string manifest = m_dir + "/folder.txt";
  std::ofstream(manifest) << "A = 1\nK = @.\n";
  std::string out = m_dir + "/out.pgr";
  struct {
    std::string manifest;
    const char* said;
  } cases[] = {
      {m_dir, "it is a folder"},
      {manifest, "line 2: cannot read"},
      {m_dir + "/none.txt", "cannot read"},
  };
  for (const auto& c : cases) {
    std::string command = std::string(QUOR_PACKTOOL) + " '" + c.manifest + "' '" + out + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) said.append(chunk, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << c.manifest << ": " << said;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.manifest << ": " << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.manifest << " said " << said;
  }
  std::remove(manifest.c_str());
  std::remove(out.c_str());
}

}  // namespace
