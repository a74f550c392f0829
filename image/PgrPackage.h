// Resource packages: named text values and named blobs (bitmaps, masks, pictures) in one scrambled
// block, read from memory or from a file, and looked up by "SECTION:NAME" keys.
// Invariants:
// - Every count, offset and size the package states is checked against the package's own length
//   when it is opened: a damaged or hostile package is refused (error 9) and nothing is ever read
//   past its end, whether it came from the toolkit's data or from a file.
// - Values that were scrambled by themselves are handed out from a ring of the calling thread; such a
//   text stays valid until that thread has read about 4000 further bytes of them. Plain values point
//   into the package's own pool and stay valid while the package is open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Bitmap.h"
#include "core/CMemClass.h"
#include "core/String.h"
#include "image/PackageScramble.h"
#include "platform/Win32.h"

namespace Quor {

// Results of opening a package and of the typed getters.
enum : int {
  kPgrOk = 0,
  kPgrMissing = 1,       // key missing or value not of the expected form
  kPgrNoPackage = 2,     // null data, or the package is closed
  kPgrNoMemory = 3,      // allocation failure while parsing
  kPgrCannotOpen = 4,    // could not be opened, or no handle to reopen
  kPgrCannotReopen = 5,  // reopening for a blob failed
  kPgrBadChecksum = 8,
  kPgrBadSize = 9,  // too small, an unknown size without a header, or a table that does not fit
};

struct stPgrEntry_t {
  uint32_t nameOffset;  // text in the pool
  int32_t size;         // stored bytes
  uint32_t dataOffset;  // from the blob area
};

struct stPgrName_t {
  uint32_t keyOffset;
  uint32_t valueOffset;
};

// Keys are at most this many characters.
inline constexpr int kPackageKeyMax = 511;

// The key of first and second: first upper-cased, then, when second is not null, a colon and second
// upper-cased (ASCII letters only). False when it would exceed kPackageKeyMax characters.
bool BuildPackageKey(const char* first, const char* second, char* out, int capacity);

// The reader over a file. Its five I/O operations are virtual so that the memory reader can stand
// in for them; everything else is shared.
class CReadPGR {
 public:
  explicit CReadPGR(const char* path);
  virtual ~CReadPGR();
  CReadPGR(const CReadPGR&) = delete;
  CReadPGR& operator=(const CReadPGR&) = delete;

  // Bytes read (elementSize x count at most).
  virtual size_t Read(void* buffer, size_t elementSize, size_t count, void* handle);
  virtual void* Open(const char* path, const char* mode);
  virtual int Close(void* handle);
  virtual bool Seek(void* handle, uint64_t offset);
  virtual uint64_t Length(void* handle);

  // Reads and checks the header, checksum, info block and tables; 0 or an error code.
  int Parse();
  // The value text of the key built from section and name, or null.
  const char* FindValue(const char* section, const char* name);
  // The data offset of the entry named name and its stored size, or -1 and size 0.
  int64_t FindEntry(const char* name, int* size);
  // Positions the reader at a blob; 0 or an error code.
  int SeekBlob(uint32_t dataOffset);
  // The stored size bytes of the blob at dataOffset, unscrambled, in a malloc block; null when they
  // cannot all be read.
  char* ReadBlob(uint32_t dataOffset, int size);

 protected:
  // Closes the handle when it is open and forgets it.
  void CloseHandle();

  uint8_t m_info[kPackageInfoBytes] = {};  // as read, bytes 4 to 47 unscrambled
  Mem<stPgrEntry_t> m_entries;
  Mem<stPgrName_t> m_names;
  Mem<char> m_pool;  // pool size + 1 bytes: a terminator after the last text
  void* m_handle = nullptr;
  CString m_path;
  int m_lastName = -1;
  bool m_open = false;
  uint32_t m_headerSize = 0;
  uint64_t m_bodyLength = 0;
  uint32_t m_blobArea = 0;
  uint32_t m_poolSize = 0;

 private:
  // The pool text at offset, unscrambled into buffer when it was scrambled by itself; null when it
  // cannot be read.
  const char* PoolText(uint32_t offset, char* buffer, int capacity) const;
  int ReadTables();
  // Reads bytes at the current position into raw and unscrambles them with key; 0 or an error code.
  int ReadScrambled(Mem<uint8_t>& raw, uint32_t bytes, uint32_t key);
};

// The reader over a block in memory.
class CMemPGR : public CReadPGR {
 public:
  CMemPGR(const uint8_t* data, uint32_t size);
  // Closes through its own Close: the base destructor would reach the file version.
  ~CMemPGR() override { CloseHandle(); }

  size_t Read(void* buffer, size_t elementSize, size_t count, void* handle) override;
  void* Open(const char* path, const char* mode) override;
  int Close(void* handle) override;
  bool Seek(void* handle, uint64_t offset) override;
  uint64_t Length(void* handle) override;

 private:
  const uint8_t* m_data;
  uint64_t m_position = 0;
  uint32_t m_size;
};

// The caller's handle on one package.
class CPgrPackage {
 public:
  CPgrPackage() = default;
  // Opens a package that carries its header (size unknown); null data or a first byte of 0 leaves
  // it failed.
  explicit CPgrPackage(const void* data);
  ~CPgrPackage();
  CPgrPackage(const CPgrPackage&) = delete;
  CPgrPackage& operator=(const CPgrPackage&) = delete;

  // size 0: unknown, the package must carry its header.
  int OpenMem(const void* data, uint32_t size);
  int OpenFile(const char* path);
  void Close();
  bool IsOpen() const { return m_reader != nullptr; }
  bool HadHeader() const { return m_hadHeader; }
  bool Failed() const { return m_failed; }

  // A null name makes section the whole key.
  const char* GetString(const char* section, const char* name = nullptr);
  int ReadInt(int* out, const char* section, const char* name = nullptr);
  int GetIntOr(int fallback, const char* section, const char* name = nullptr);
  int GetInt(const char* section, const char* name = nullptr);
  // "TRUE" and "FALSE" in any case, or a number (non-zero is true); anything else gives fallback.
  bool GetBool(bool fallback, const char* section, const char* name = nullptr);
  int ReadPoint(int* x, int* y, const char* section, const char* name = nullptr);
  POINT GetPoint(const char* section, const char* name = nullptr, bool* ok = nullptr);
  int ReadRgb(int* r, int* g, int* b, const char* section, const char* name = nullptr);
  int ReadRgbOr(int* r, int* g, int* b, int r0, int g0, int b0, const char* section,
                const char* name = nullptr);
  int ReadColor(int* r, int* g, int* b, const char* section, const char* name = nullptr);
  void GetRgb(RgbColor& out, const char* key, bool* ok);
  // The colour of the key, or an unset colour unless exactly three numbers are stored.
  RgbColor GetColor(const char* key);

  bool HasBytes(const char* section, const char* name = nullptr);
  // The blob's bytes, decompressed unless raw is asked or the blob is a picture kept as it is (BMP
  // or JPEG); null when a compressed blob does not decode. Free with FreeMem.
  char* GetBytes(const char* section, const char* name, int* size, bool raw);
  static void FreeMem(char** block);
  stBitmap24_t GetBitmap(const char* key);
  CBitmap GetBitmapEx(const char* key);

 private:
  int Adopt(CReadPGR* reader);

  bool m_hadHeader = false;
  CReadPGR* m_reader = nullptr;
  bool m_failed = false;
};

// The bitmap of key in a package that carries its header; ok (may be null) says whether it has data.
CBitmap GetPackageBitmap(const char* key, const void* packageData, bool* ok);

}  // namespace Quor
