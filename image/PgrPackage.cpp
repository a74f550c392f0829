// Resource packages: parsing, key lookup, blob reading and the typed getters.
// Invariants:
// - Parse validates every table row against the body length before any lookup can use it, and the
//   pool carries one terminator past its end, so lookups never need to check again.
// - Texts scrambled by themselves are handed out from a ring of the calling thread, so a lookup on
//   another thread never overwrites a text just handed out; the scramble table is a constant. No
//   state is shared between threads, and no lock is needed.
// Sections: Keys, File reader, Memory reader, Parsing, Lookups, Package, Getters, Bitmaps
#include "image/PgrPackage.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/BmpFile.h"
#include "core/NumberText.h"
#include "image/JpegDecode.h"
#include "image/PackageBlob.h"

namespace Quor {

namespace {

// The checksum loop in Parse reads blocks of this size and takes a shorter read as the end of the
// package.
constexpr int kSumChunk = 102400;
// The highest position at which a text may start in t_ring. The array runs on for one longest text
// and its terminator, so a text begun at 4000 still fits whole.
constexpr int kRingLimit = 4000;
// Must not be empty: SeekBlob refuses a reader whose path is empty, and a memory reader goes
// through that check too. CMemPGR::Open ignores the path itself.
constexpr char kMemoryPath[] = "nothing";

// Texts unscrambled by themselves are handed out from here: a returned text must outlive the call.
// One ring per thread: with one for the process, the GUI thread's lookups could overwrite a text the
// script's thread had been handed but not yet read.
thread_local char t_ring[kRingLimit + kPackageTextMax + 1];
thread_local int t_ringPosition = 0;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

// The standard decimal conversion, held within the int range.
int DecimalValue(const char* text) {
  // Text without a leading number gives 0. Where long has 64 bits, "3000000000" is held at INT_MAX
  // instead of being cut to a negative int.
  long v = std::strtol(text, nullptr, 10);
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}

bool IsBmp(const char* bytes, int size) { return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }
bool IsJpeg(const char* bytes, int size) {
  return size >= 3 && (uint8_t)bytes[0] == 0xFF && (uint8_t)bytes[1] == 0xD8 && (uint8_t)bytes[2] == 0xFF;
}

// An empty table holds no block at all, so that a failed zero-byte allocation is not taken for a
// lack of memory.
template <class T>
bool AllocateRows(Mem<T>& rows, uint32_t count) {
  // Releasing first lets ReadTables use one raw block for both tables, and leaves an empty table
  // with zero rows rather than the previous ones.
  rows.Release();
  return count == 0 || rows.Allocate((int)count);
}

}  // namespace

// [Keys]

bool BuildPackageKey(const char* first, const char* second, char* out, int capacity) {
  // One byte is kept back for the terminator, so the write to out[n] below stays inside the buffer
  // even when the key fills it.
  int limit = capacity - 1 < kPackageKeyMax ? capacity - 1 : kPackageKeyMax;
  int n = 0;
  auto append = [&](const char* text) {
    for (; text && *text; text++) {
      if (n >= limit) return false;
      out[n++] = UpperAscii(*text);
    }
    return true;
  };
  bool fits = append(first);
  // "gui" and "Back" give "GUI:BACK". An empty second still adds the colon, so "gui" and "" give
  // "GUI:", a different key from "GUI" with a null second.
  if (fits && second) fits = append(":") && append(second);
  // A key that does not fit leaves an empty text, not a cut one that could match another key.
  out[fits ? n : 0] = 0;
  return fits;
}

// [File reader]

CReadPGR::CReadPGR(const char* path) : m_path(path ? path : "") {}

// For a CMemPGR the derived destructor has already closed and forgotten the handle, so this call
// does nothing. Otherwise the file version of Close would pass the placeholder handle to fclose.
CReadPGR::~CReadPGR() { CloseHandle(); }

size_t CReadPGR::Read(void* buffer, size_t elementSize, size_t count, void* handle) {
  return std::fread(buffer, elementSize, count, (FILE*)handle) * elementSize;
}

void* CReadPGR::Open(const char* path, const char* mode) { return std::fopen(path, mode); }

// Turns fclose's result round: 1 means closed without error, 0 means failure.
int CReadPGR::Close(void* handle) { return std::fclose((FILE*)handle) == 0; }

bool CReadPGR::Seek(void* handle, uint64_t offset) {
  // The limit keeps the offset from turning negative in a 64-bit off_t. Seeking past a file's end
  // can succeed, so callers also compare the byte count that Read returns.
  return offset <= (uint64_t)INT64_MAX && fseeko((FILE*)handle, (off_t)offset, SEEK_SET) == 0;
}

uint64_t CReadPGR::Length(void* handle) {
  struct stat st;
  // A length of 0 is below the least size Parse accepts, so a failed query ends as kPgrBadSize.
  if (fstat(fileno((FILE*)handle), &st) != 0 || st.st_size < 0) return 0;
  return (uint64_t)st.st_size;
}

void CReadPGR::CloseHandle() {
  // The state is cleared after closing, so repeated calls from Parse and the destructors close a
  // handle once.
  if (m_open && m_handle) Close(m_handle);
  m_handle = nullptr;
  m_open = false;
}

// [Memory reader]

CMemPGR::CMemPGR(const uint8_t* data, uint32_t size) : CReadPGR(kMemoryPath), m_data(data), m_size(size) {}

size_t CMemPGR::Read(void* buffer, size_t elementSize, size_t count, void* /*handle*/) {
  // Seek may leave the position beyond the block. Testing that first keeps the subtraction below
  // from wrapping round.
  if (!m_open || m_position >= m_size || elementSize == 0 || count == 0) return 0;
  uint64_t n = (uint64_t)elementSize * count;
  // A request past the end is shortened, as fread does at the end of a file; the checksum loop
  // relies on this to stop.
  if (n > m_size - m_position) n = m_size - m_position;
  std::memcpy(buffer, m_data + m_position, (size_t)n);
  m_position += n;
  return (size_t)n;
}

void* CMemPGR::Open(const char* /*path*/, const char* /*mode*/) {
  // Parse reads the head straight after opening, without a Seek, so opening has to rewind.
  m_position = 0;
  m_open = true;
  return (void*)this;  // a placeholder: the block needs no handle
}

int CMemPGR::Close(void* /*handle*/) {
  m_open = false;
  return 1;
}

bool CMemPGR::Seek(void* /*handle*/, uint64_t offset) {
  // The position is stored even when the offset is refused; Read then returns 0.
  m_position = offset;
  return offset <= m_size;
}

uint64_t CMemPGR::Length(void* /*handle*/) { return m_size; }

// [Parsing]

int CReadPGR::Parse() {
  // Parse makes two passes over one handle: the checksum first, then the tables. The handle is
  // closed on every way out, so a parsed package holds no open file until a blob is asked for.
  m_headerSize = 0;
  CloseHandle();
  m_handle = Open(m_path.GetText(), "rb");
  if (!m_handle) return kPgrCannotOpen;
  m_open = true;

  uint8_t head[kPackageHeaderBytes];
  // The header is optional. Without one m_headerSize stays 0 and the body starts at the first
  // byte; the Seek below goes back over the bytes tried here.
  if (Read(head, 1, sizeof head, m_handle) == sizeof head && IsPackageHeader(head)) {
    m_headerSize = kPackageHeaderBytes;
  }
  uint64_t length = Length(m_handle);
  // The info block must be there before any of its numbers can be believed.
  if (length < m_headerSize + (uint64_t)kPackageInfoBytes || !Seek(m_handle, m_headerSize)) {
    CloseHandle();
    return kPgrBadSize;
  }
  m_bodyLength = length - m_headerSize;

  uint8_t stored[4];
  // The stored sum is the first four bytes of the body. It is read on its own so that the loop
  // below starts after it and does not count it.
  if (Read(stored, 1, 4, m_handle) != 4) {
    CloseHandle();
    return kPgrBadSize;
  }
  uint32_t sum = 0;
  // A body no longer than the threshold is not summed: sum stays 0, and the stored number must
  // then equal kPackageMagic itself.
  if (m_bodyLength > kPackageSumThreshold) {
    auto* chunk = (uint8_t*)std::malloc(kSumChunk);
    if (!chunk) {
      CloseHandle();
      return kPgrNoMemory;
    }
    for (;;) {
      size_t got = Read(chunk, 1, kSumChunk, m_handle);
      for (size_t i = 0; i < got; i++) sum += chunk[i];
      // With exactly 204800 bytes left, two full reads are followed by one that returns 0 and ends
      // the loop. The sum wraps at 32 bits.
      if (got < (size_t)kSumChunk) break;
    }
    std::free(chunk);
  }
  if ((sum ^ kPackageMagic) != GetLE32(stored)) {
    CloseHandle();
    return kPgrBadChecksum;
  }

  int result = ReadTables();
  CloseHandle();
  return result;
}

int CReadPGR::ReadTables() {
  // The checksum pass may have left the position at the end of the package, so the info block is
  // sought again.
  if (!Seek(m_handle, m_headerSize) ||
      Read(m_info, 1, kPackageInfoBytes, m_handle) != (size_t)kPackageInfoBytes) {
    return kPgrBadSize;
  }
  // The first four bytes hold the stored sum, which is not scrambled, and are left as read.
  UnscrambleBlock(m_info + 4, kPackageInfoBytes - 4, PackageScramble::kInfoKey);
  m_blobArea = GetLE32(m_info + kInfoBlobArea);
  uint32_t nameCount = GetLE32(m_info + kInfoNameCount);
  uint32_t entryCount = GetLE32(m_info + kInfoEntryCount);
  m_poolSize = GetLE32(m_info + kInfoPoolSize);

  // The tables follow the info block one after the other; all of them and the blob area's start
  // must lie within the body.
  uint64_t tablesEnd = (uint64_t)kPackageInfoBytes + (uint64_t)entryCount * kPackageEntryBytes +
                       (uint64_t)nameCount * kPackageNameBytes + m_poolSize;
  // The sum is formed in 64 bits, so large counts cannot wrap to a small total. The INT32_MAX
  // bound is what lets the 32-bit products and casts to int below keep their values.
  if (tablesEnd > m_bodyLength || tablesEnd > (uint64_t)INT32_MAX || m_blobArea > m_bodyLength) {
    return kPgrBadSize;
  }
  uint64_t blobRoom = m_bodyLength - m_blobArea;

  Mem<uint8_t> raw;
  // Entries, names and pool are read in this order without seeking; each read must take exactly
  // its own size for the next to start at the right byte. The key depends on the row count.
  int result =
      ReadScrambled(raw, entryCount * kPackageEntryBytes, PackageScramble::EntryTableKey(entryCount));
  if (result != kPgrOk) return result;
  if (!AllocateRows(m_entries, entryCount)) return kPgrNoMemory;
  for (uint32_t i = 0; i < entryCount; i++) {
    const uint8_t* row = raw.GetMemory() + i * kPackageEntryBytes;
    stPgrEntry_t e = {GetLE32(row), (int32_t)GetLE32(row + 4), GetLE32(row + 8)};
    // With 1000 bytes of blob room, offset 900 and size 100 pass, while size 101 is refused. A
    // stored size of 0xFFFFFFFF becomes -1 and is refused as negative.
    if (e.nameOffset >= m_poolSize || e.size < 0 || (uint64_t)e.dataOffset + (uint64_t)e.size > blobRoom) {
      return kPgrBadSize;
    }
    m_entries[(int)i] = e;
  }

  result = ReadScrambled(raw, nameCount * kPackageNameBytes, PackageScramble::NameIndexKey(nameCount));
  if (result != kPgrOk) return result;
  if (!AllocateRows(m_names, nameCount)) return kPgrNoMemory;
  for (uint32_t i = 0; i < nameCount; i++) {
    const uint8_t* row = raw.GetMemory() + i * kPackageNameBytes;
    stPgrName_t n = {GetLE32(row), GetLE32(row + 4)};
    // Both offsets must be below the pool size, so a package with an empty pool can have no name
    // rows.
    if (n.keyOffset >= m_poolSize || n.valueOffset >= m_poolSize) return kPgrBadSize;
    m_names[(int)i] = n;
  }

  if (!m_pool.Allocate((int)m_poolSize + 1)) return kPgrNoMemory;
  if (Read(m_pool.GetMemory(), 1, m_poolSize, m_handle) != m_poolSize) return kPgrBadSize;
  UnscrambleBlock((uint8_t*)m_pool.GetMemory(), m_poolSize, PackageScramble::PoolKey(m_poolSize));
  // Written after unscrambling, which covers just the stored bytes. It ends a last text that has
  // no terminator of its own.
  m_pool.GetMemory()[m_poolSize] = 0;
  return kPgrOk;
}

int CReadPGR::ReadScrambled(Mem<uint8_t>& raw, uint32_t bytes, uint32_t key) {
  if (!AllocateRows(raw, bytes)) return kPgrNoMemory;
  if (Read(raw.GetMemory(), 1, bytes, m_handle) != bytes) return kPgrBadSize;
  UnscrambleBlock(raw.GetMemory(), bytes, key);
  return kPgrOk;
}

// [Lookups]

const char* CReadPGR::PoolText(uint32_t offset, char* buffer, int capacity) const {
  if (offset >= m_poolSize) return nullptr;
  const char* text = m_pool.GetMemory() + offset;
  // A first byte at or above the flag marks a text scrambled by itself; anything lower is plain
  // and returned in place. The cast matters where char is signed, as high bytes would otherwise
  // compare as negative.
  if ((uint8_t)*text < kPackageTextFlag) return text;
  // The text's own pool offset takes part in the unscrambling, so it must be the offset the text
  // was found at. One byte of the buffer is kept for the terminator.
  int n = UnscrambleText(text + 1, (uint8_t*)buffer, capacity - 1, offset);
  if (n < 0) return nullptr;
  buffer[n] = 0;
  return buffer;
}

const char* CReadPGR::FindValue(const char* section, const char* name) {
  char key[kPackageKeyMax + 1];
  if (!BuildPackageKey(section, name, key, sizeof key)) return nullptr;
  char text[kPackageTextMax + 1];
  // A linear search in which the first match wins over later duplicates. The wanted key is
  // upper-cased but the stored one is compared as it is, so a stored key with small letters is not
  // found.
  for (int i = 0; i < m_names.GetCount(); i++) {
    const char* k = PoolText(m_names[i].keyOffset, text, sizeof text);
    // A key that cannot be unscrambled is passed over and the search goes on.
    if (!k || std::strcmp(k, key) != 0) continue;
    m_lastName = i;
    uint32_t at = m_names[i].valueOffset;
    const char* value = m_pool.GetMemory() + at;
    if ((uint8_t)*value < kPackageTextFlag) return value;
    char* slot = t_ring + t_ringPosition;
    // Unscrambled straight into the ring, since the local buffer used for the keys is gone once
    // the call returns.
    int n = UnscrambleText(value + 1, (uint8_t*)slot, kPackageTextMax, at);
    if (n < 0) return nullptr;
    slot[n] = 0;
    // At position 3990 a text of 20 characters moves it to 4011, past the limit, so the next text
    // starts at 0. At 3979 the same text ends at 4000, which is still a valid start.
    t_ringPosition += (int)std::strlen(slot) + 1;
    if (t_ringPosition > kRingLimit) t_ringPosition = 0;
    return slot;
  }
  return nullptr;
}

int64_t CReadPGR::FindEntry(const char* name, int* size) {
  char text[kPackageTextMax + 1];
  // The name is compared with its case kept, and null finds nothing. Entry names are unscrambled
  // into the local buffer, not the ring, so a name that FindValue handed out stays intact during
  // the search.
  for (int i = 0; name && i < m_entries.GetCount(); i++) {
    const char* n = PoolText(m_entries[i].nameOffset, text, sizeof text);
    if (n && std::strcmp(n, name) == 0) {
      *size = m_entries[i].size;
      return m_entries[i].dataOffset;
    }
  }
  *size = 0;
  return -1;
}

int CReadPGR::SeekBlob(uint32_t dataOffset) {
  // Parse closed the handle, so the first blob opens it again; it then stays open for later blobs
  // until the reader is destroyed.
  if (!m_open) {
    if (!*m_path.GetText()) return kPgrCannotOpen;
    m_handle = Open(m_path.GetText(), "rb");
    if (!m_handle) return kPgrCannotReopen;
  }
  m_open = true;
  return Seek(m_handle, (uint64_t)m_headerSize + m_blobArea + dataOffset) ? kPgrOk : kPgrCannotReopen;
}

char* CReadPGR::ReadBlob(uint32_t dataOffset, int size) {
  // The subtraction cannot wrap because ReadTables refused a blob area beyond the body. An entry
  // of size 0 yields null, in agreement with HasBytes.
  if (size <= 0 || (uint64_t)dataOffset + (uint64_t)size > m_bodyLength - m_blobArea) return nullptr;
  if (SeekBlob(dataOffset) != kPgrOk) return nullptr;
  auto* bytes = (char*)std::malloc((size_t)size);
  if (!bytes) return nullptr;
  // A file may have been cut since it was parsed: a short read is a missing blob.
  if (Read(bytes, 1, (size_t)size, m_handle) != (size_t)size) {
    std::free(bytes);
    return nullptr;
  }
  // The blob's offset takes part in the unscrambling, so the bytes come out right just for the
  // offset they were stored under.
  UnscrambleBlob((uint8_t*)bytes, (size_t)size, dataOffset);
  return bytes;
}

// [Package]

CPgrPackage::CPgrPackage(const void* data) {
  if (!data || *(const uint8_t*)data == 0) {
    m_failed = true;
    return;
  }
  OpenMem(data, 0);
}

CPgrPackage::~CPgrPackage() { Close(); }

void CPgrPackage::Close() {
  // Plain values handed out earlier point into this reader's pool and end with it. The failed and
  // header flags keep their last state.
  delete m_reader;
  m_reader = nullptr;
}

// Takes ownership of the reader: it becomes m_reader when parsing succeeds and is deleted
// otherwise. Callers run Close first, because an earlier m_reader would be overwritten here
// without being deleted.
int CPgrPackage::Adopt(CReadPGR* reader) {
  if (!reader) {
    m_failed = true;
    return kPgrNoMemory;
  }
  int result = reader->Parse();
  m_failed = result != kPgrOk;
  if (m_failed) {
    delete reader;
  } else {
    m_reader = reader;
  }
  return result;
}

int CPgrPackage::OpenMem(const void* data, uint32_t size) {
  Close();
  m_hadHeader = false;
  // Set before the checks so that each early return leaves the package failed; Adopt then sets it
  // from the parse result.
  m_failed = true;
  if (!data) return kPgrNoPackage;
  // A known size must cover the header before IsPackageHeader looks at it. With size 0 the caller
  // vouches that the bytes are there.
  if (size != 0 && size < (uint32_t)kPackageHeaderBytes) return kPgrBadSize;
  const auto* bytes = (const uint8_t*)data;
  if (IsPackageHeader(bytes)) {
    // The total counts the header too. For a given size of 900, a total of 1000 is refused; for
    // 1200 it is accepted and the last 200 bytes are ignored.
    uint32_t total = GetLE32(bytes + 8);
    // A known size bounds the header's claim: a header may not promise more bytes than were given.
    if (total < (uint32_t)kPackageHeaderBytes || (size != 0 && total > size)) return kPgrBadSize;
    m_hadHeader = true;
    size = total - kPackageHeaderBytes;
    bytes += kPackageHeaderBytes;
  } else if (size <= (uint32_t)kPackageHeaderBytes) {
    // An unknown size, given as 0, also ends here when there is no header to state the length.
    return kPgrBadSize;
  }
  // The reader keeps a pointer to the caller's block and copies blobs from it on demand, so the
  // block must stay in place until the package is closed.
  return Adopt(new (std::nothrow) CMemPGR(bytes, size));
}

int CPgrPackage::OpenFile(const char* path) {
  Close();
  // Stays false for files: the reader finds a file's header itself in Parse and records it in
  // m_headerSize.
  m_hadHeader = false;
  return Adopt(new (std::nothrow) CReadPGR(path));
}

// [Getters]

const char* CPgrPackage::GetString(const char* section, const char* name) {
  return m_reader ? m_reader->FindValue(section, name) : nullptr;
}

int CPgrPackage::ReadInt(int* out, const char* section, const char* name) {
  if (!m_reader) return kPgrNoPackage;
  const char* value = m_reader->FindValue(section, name);
  // On failure out is left untouched. A value without a number still counts as found and gives 0,
  // so GetIntOr uses its fallback just for a missing key or a closed package.
  if (!value) return kPgrMissing;
  *out = DecimalValue(value);
  return kPgrOk;
}

int CPgrPackage::GetIntOr(int fallback, const char* section, const char* name) {
  int v = 0;
  return ReadInt(&v, section, name) == kPgrOk ? v : fallback;
}

int CPgrPackage::GetInt(const char* section, const char* name) { return GetIntOr(0, section, name); }

bool CPgrPackage::GetBool(bool fallback, const char* section, const char* name) {
  const char* value = GetString(section, name);
  if (!value) return fallback;
  char word[51];
  int n = 0;
  // Only the first 50 characters are looked at, leaving room for the terminator.
  for (; n < 50 && value[n]; n++) word[n] = UpperAscii(value[n]);
  word[n] = 0;
  if (std::strcmp(word, "TRUE") == 0) return true;
  if (std::strcmp(word, "FALSE") == 0) return false;
  const char* p = word;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  if (*p == '+' || *p == '-') p++;
  // DecimalValue gives 0 for words as well, so a digit is required first, after the spaces and
  // sign that strtol would skip. "-2" gives true, "0" false, and "yes" the fallback.
  if (*p < '0' || *p > '9') return fallback;
  return DecimalValue(word) != 0;
}

int CPgrPackage::ReadPoint(int* x, int* y, const char* section, const char* name) {
  if (!m_reader) return kPgrNoPackage;
  const char* value = m_reader->FindValue(section, name);
  if (!value) return kPgrMissing;
  int v[2] = {0, 0};
  // The outputs are written before the count is tested, so a value that is not a full pair changes
  // them although the result is kPgrMissing.
  int n = ParseIntList(value, v, 2);
  *x = v[0];
  *y = v[1];
  return n == 2 ? kPgrOk : kPgrMissing;
}

POINT CPgrPackage::GetPoint(const char* section, const char* name, bool* ok) {
  int x = 0, y = 0;
  int result = ReadPoint(&x, &y, section, name);
  if (ok) *ok = result == kPgrOk;
  return POINT{x, y};
}

int CPgrPackage::ReadRgb(int* r, int* g, int* b, const char* section, const char* name) {
  *r = *g = *b = 0;
  if (!m_reader) return kPgrNoPackage;
  const char* value = m_reader->FindValue(section, name);
  if (!value) return kPgrMissing;
  int v[3] = {0, 0, 0};
  int n = ParseIntList(value, v, 3);
  *r = v[0];
  *g = v[1];
  *b = v[2];
  // One number is enough here, whereas ReadColor insists on three.
  return n >= 1 ? kPgrOk : kPgrMissing;
}

int CPgrPackage::ReadRgbOr(int* r, int* g, int* b, int r0, int g0, int b0, const char* section,
                           const char* name) {
  // A closed package leaves the outputs untouched; the defaults are written just when the colour
  // itself cannot be read.
  if (!m_reader) return kPgrNoPackage;
  int v[3];
  if (ReadRgb(&v[0], &v[1], &v[2], section, name) == kPgrOk) {
    *r = v[0];
    *g = v[1];
    *b = v[2];
    return kPgrOk;
  }
  *r = r0;
  *g = g0;
  *b = b0;
  return kPgrMissing;
}

int CPgrPackage::ReadColor(int* r, int* g, int* b, const char* section, const char* name) {
  if (!m_reader) return kPgrNoPackage;
  const char* value = m_reader->FindValue(section, name);
  if (!value) return kPgrMissing;
  int v[3] = {128, 128, 128};
  int n = ParseIntList(value, v, 3);
  *r = v[0];
  *g = v[1];
  *b = v[2];
  return n == 3 ? kPgrOk : kPgrMissing;
}

void CPgrPackage::GetRgb(RgbColor& out, const char* key, bool* ok) {
  out = RgbColor();
  // The key goes in as the section with a null name, so it is used whole. A missing key leaves the
  // unset colour assigned above.
  int result = ReadColor(&out.red, &out.green, &out.blue, key, nullptr);
  if (ok) *ok = result == kPgrOk;
}

RgbColor CPgrPackage::GetColor(const char* key) {
  RgbColor c;
  bool ok = false;
  GetRgb(c, key, &ok);
  // ReadColor may have written part of a colour before failing, so the result is dropped for a
  // fresh unset one.
  return ok ? c : RgbColor();
}

// [Bitmaps]

bool CPgrPackage::HasBytes(const char* section, const char* name) {
  if (!m_reader) return false;
  bool noSection = !section || !*section;
  // Without a section the name becomes the whole key: "" and "back" look up "BACK", not ":BACK".
  // The text found is in turn the name of the blob's entry.
  const char* value = m_reader->FindValue(noSection ? name : section, noSection ? nullptr : name);
  int size = 0;
  return value && m_reader->FindEntry(value, &size) >= 0 && size > 0;
}

char* CPgrPackage::GetBytes(const char* section, const char* name, int* size, bool raw) {
  if (!m_reader) return nullptr;
  bool noSection = !section || !*section;
  const char* value = m_reader->FindValue(noSection ? name : section, noSection ? nullptr : name);
  if (!value) return nullptr;
  int stored = 0;
  int64_t offset = m_reader->FindEntry(value, &stored);
  if (offset < 0) return nullptr;
  // The offset came from a 32-bit field, so the cast loses nothing once -1 has been ruled out.
  char* bytes = m_reader->ReadBlob((uint32_t)offset, stored);
  if (!bytes) return nullptr;
  *size = stored;
  // Pictures are the only blobs kept as they are; no compressed blob begins like one (its first
  // byte is a code width of at most 20).
  if (raw || IsBmp(bytes, stored) || IsJpeg(bytes, stored)) return bytes;
  int unpackedSize = stored;
  char* unpacked = UnpackPairGrammar(bytes, stored, &unpackedSize);
  // The packed block is released whether or not unpacking worked; the caller receives just the
  // unpacked one.
  std::free(bytes);
  if (!unpacked) {
    *size = 0;
    return nullptr;
  }
  *size = unpackedSize;
  return unpacked;
}

void CPgrPackage::FreeMem(char** block) {
  if (!block) return;
  std::free(*block);
  *block = nullptr;
}

stBitmap24_t CPgrPackage::GetBitmap(const char* key) {
  int size = 0;
  char* bytes = GetBytes(nullptr, key, &size, false);
  stBitmap24_t result;
  if (bytes && size > 54) {
    if (IsJpeg(bytes, size)) {
      CBitmap jpeg = LoadJpegMemory((const unsigned char*)bytes, (size_t)size);
      // The assignment keeps the plain record part of the CBitmap. It must come before Clear,
      // which makes jpeg let go of the blocks so that they have one owner.
      result = jpeg;
      jpeg.Clear();  // the record now owns the blocks
    } else {
      result = ReadBmpFromMemory((const unsigned char*)bytes, (size_t)size);
    }
  }
  FreeMem(&bytes);
  return result;
}

CBitmap CPgrPackage::GetBitmapEx(const char* key) { return CBitmap(GetBitmap(key)); }

CBitmap GetPackageBitmap(const char* key, const void* packageData, bool* ok) {
  CBitmap result;
  if (key && *key && packageData) {
    CPgrPackage package;
    // Size 0 means the block must carry its header. The package closes at the end of this scope,
    // while the bitmap lives on in result.
    if (package.OpenMem(packageData, 0) == kPgrOk) result = package.GetBitmapEx(key);
  }
  if (ok) *ok = result.HasData();
  return result;
}

}  // namespace Quor
