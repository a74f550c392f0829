// CProfiles: the reader of the toolkit's tagged text volumes ("Key=Value" lines with comments, a
// required "FileType=" line and an optional volume of named blobs carried as quoted 6-bit text).
// The defaults file is written in this format.
// Invariants:
// - Everything read comes from outside: sizes and counts are checked against the text that is
//   really there before anything is reserved for them, and a failed read leaves no text behind
//   (every getter then finds nothing).
// - Lines end at LF, CR or CR LF alike; the lines are kept as a list, so no byte of the text can
//   end the walk early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/String.h"

namespace Quor {

struct stProfileQuad_t {
  int32_t a, b, c, d;
};
struct stProfilePair_t {
  int32_t x, y;
};

class CProfiles {
 public:
  enum eStatus : int {
    kRead = 0,
    kCannotOpen = 1,
    kEmptyFile = 2,
    kNoLineMemory = 3,
    kTooLarge = 4,
    kControlInQuotes = 5,
    kNoFileType = 6,
  };
  static constexpr long kMaxFileSize = 20971520;  // files of this size or more are refused
  static constexpr int64_t kMaxBlobSize = 52428799;
  static constexpr int kMaxEntries = 50;
  static constexpr size_t kValueLimit = 10000;
  static constexpr size_t kFileTypeLimit = 1024;

  struct stEntry_t {
    int64_t size = 0;
    std::string name;
    std::vector<uint8_t> data;
    bool hasData = false;
    int64_t checksum = 0;
  };

  CProfiles() = default;

  // size != 0: textOrName is the text itself (size bytes, not necessarily zero-terminated).
  // size == 0: textOrName names a file, read as raw bytes. Answers an eStatus.
  int Parse(const char* textOrName, size_t size);

  bool GetBool(const char* key, bool defaultValue) const;
  stProfilePair_t GetPair(const char* key, stProfilePair_t defaultValue) const;
  std::optional<int32_t> GetInt(const char* key) const;
  std::optional<stProfileQuad_t> GetQuad(const char* key) const;
  std::optional<CString> GetString(const char* key) const;
  // A copy of the named blob's bytes; empty and found false when it has no data.
  std::vector<uint8_t> GetBlob(const char* name, bool* found = nullptr) const;

  // The value of the first line "key=..." outside the public-symbols block; null when absent.
  const char* FindKey(const char* key) const;
  // The same without skipping the block; the value is copied (cut at kValueLimit characters) into
  // the value buffer, which the answer points at.
  const char* FindRaw(const char* key) const;

  const std::string& GetFileType() const { return m_fileType; }
  const std::string& GetErrorText() const { return m_errorText; }
  int GetEntryCount() const { return (int)m_entries.size(); }
  const stEntry_t& GetEntry(int index) const { return m_entries[(size_t)index]; }
  size_t GetLineCount() const { return m_lines.size(); }
  // The largest buffer reserved for one blob by the last read (it never exceeds what the text can
  // hold).
  size_t GetLargestReservation() const { return m_largestReservation; }

 private:
  void Reset();
  // Fills m_text (zero-terminated) from memory or a file; answers a status.
  int ReadText(const char* textOrName, size_t size);
  // Cleans the text in place (comments, blanks outside quotes, quoted-text escapes); answers the
  // cleaned length, or -1 for a control character inside quotes.
  long Clean(char* text, size_t length);
  // One quoted text of the cleaning, from its opening quote at in: copied to out with its escapes
  // (\" and \\) resolved, up to and with its closing quote (or the end); false at a control
  // character inside it.
  static bool ReadQuoted(char* text, size_t length, size_t& in, size_t& out);
  void SplitLines(size_t length);
  int FindLine(const char* whole, size_t from) const;
  void ReadDirectory(size_t first);
  void DecodeBlobs(size_t firstDataLine);

  std::vector<char> m_text;
  std::vector<const char*> m_lines;  // into m_text, each zero-terminated
  std::string m_fileType;
  mutable std::string m_value;
  std::string m_errorText;
  std::vector<stEntry_t> m_entries;
  size_t m_largestReservation = 0;
};

// The sum of the bytes, each 0 to 255, as the volume's checksums add them.
uint32_t VolumeByteSum(const uint8_t* bytes, size_t count);

}  // namespace Quor
