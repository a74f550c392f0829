// Reading tagged text volumes: cleaning, lines, keys, the blob directory and the 6-bit blob data.
// Sections: Reading, Cleaning and lines, Keys, Blobs, Getters
#include "app/Profiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace Quor {

namespace {

// Only ASCII a to z change, whatever the locale. Other bytes, such as those above 127, are
// compared exactly as they stand.
char Upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

bool SameNoCase(const char* a, const char* b) {
  for (; *a && *b; a++, b++)
    if (Upper(*a) != Upper(*b)) return false;
  // The loop stops at the first end, so the two texts are equal only when both are at their zero
  // byte here.
  return *a == *b;
}

// Reads an optionally signed decimal number at *p, clamped to the 32-bit range; false when no
// digit is there. *p moves past what was read.
bool ReadInt32(const char** p, int32_t* out) {
  const char* s = *p;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  // A lone sign is not a number. On this path neither *p nor *out has been touched, so callers
  // keep the defaults they put there.
  if (*s < '0' || *s > '9') return false;
  int64_t value = 0;
  // Digits beyond 2^32 are consumed but no longer added, which keeps the 64-bit value from
  // overflowing while *p still moves past the whole number. For 99999999999 the value stays at
  // 9999999999 after ten digits and is clamped to 2147483647 below.
  for (; *s >= '0' && *s <= '9'; s++)
    if (value <= INT64_C(0x100000000)) value = value * 10 + (*s - '0');
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  *out = (int32_t)value;
  *p = s;
  return true;
}

// Reads count numbers separated by commas, as scanf's "%d,%d..." does: white space is skipped
// before each number. Answers how many were read; a number not read stops the reading.
int ReadIntList(const char* text, int32_t* out, int count) {
  const char* p = text;
  for (int i = 0; i < count; i++) {
    if (i > 0) {
      // White space is skipped after a comma but not before one, so "1 ,2" stops here with one
      // number read.
      if (*p != ',') return i;
      p++;
    }
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    if (!ReadInt32(&p, &out[i])) return i;
  }
  return count;
}

// A non-negative decimal number at p (64-bit, saturating); false without a digit.
bool ReadCount(const char* p, int64_t* out) {
  if (*p < '0' || *p > '9') return false;
  int64_t value = 0;
  // The value stops growing once it is above 2^40, so a long run of digits cannot overflow. The
  // result is then merely a large number, not the one written.
  for (; *p >= '0' && *p <= '9'; p++) value = value > INT64_C(1) << 40 ? value : value * 10 + (*p - '0');
  *out = value;
  return true;
}

}  // namespace

uint32_t VolumeByteSum(const uint8_t* bytes, size_t count) {
  // The sum wraps modulo 2^32. DecodeBlobs keeps its low 31 bits for the comparison.
  uint32_t sum = 0;
  for (size_t i = 0; i < count; i++) sum += bytes[i];
  return sum;
}

// [SECTION] Reading

void CProfiles::Reset() {
  // m_lines holds pointers into m_text, so the two have to be emptied together. Pointers handed
  // out by FindKey end here too. m_errorText is left alone, which lets Parse set a message and
  // then reset.
  m_text.clear();
  m_text.shrink_to_fit();
  m_lines.clear();
  m_fileType.clear();
  m_value.clear();
  m_entries.clear();
  m_largestReservation = 0;
}

// A size of 0 means textOrName is the name of a file; otherwise it is the text itself, size bytes
// long. Cleaning has to come before splitting, because a block comment may span lines, and the key
// and blob searches need the split lines. A blob that fails to decode does not change the status;
// it is just not found later.
int CProfiles::Parse(const char* textOrName, size_t size) {
  Reset();
  m_errorText.clear();
  if (!textOrName) return kCannotOpen;
  // Allocation failures are answered with their status codes, never thrown to the caller.
  int status = kRead;
  try {
    status = ReadText(textOrName, size);
  } catch (const std::bad_alloc&) {
    status = kTooLarge;
  }
  if (status != kRead) {
    Reset();
    return status;
  }
  // ReadText has appended one zero byte, which is not part of the text to clean.
  size_t length = m_text.size() - 1;

  long cleaned = Clean(m_text.data(), length);
  if (cleaned < 0) {
    Reset();
    return kControlInQuotes;
  }
  try {
    SplitLines((size_t)cleaned);
  } catch (const std::bad_alloc&) {
    Reset();
    return kNoLineMemory;
  }

  const char* fileType = FindRaw("FileType");
  if (!fileType) {
    m_errorText = "Required tag 'FileType' was not found.";
    Reset();
    return kNoFileType;
  }
  m_fileType.assign(fileType, std::min(std::strlen(fileType), kFileTypeLimit));
  for (char& c : m_fileType) c = Upper(c);

  int directory = FindLine("[$VolumeDirectory]", 0);
  int data = FindLine("[$VolumeData]", 0);
  if (directory >= 0 && data >= 0) {
    ReadDirectory((size_t)directory + 1);
    DecodeBlobs((size_t)data + 1);
  }
  return kRead;
}

int CProfiles::ReadText(const char* textOrName, size_t size) {
  if (size != 0) {
    m_text.assign(textOrName, textOrName + size);
  } else {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(textOrName, "rb"), &std::fclose);
    if (!file) return kCannotOpen;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return kCannotOpen;
    long length = std::ftell(file.get());
    // This also catches ftell's failure value of -1.
    if (length < 1) return kEmptyFile;
    if (length >= kMaxFileSize) return kTooLarge;
    std::rewind(file.get());
    m_text.resize((size_t)length);
    size_t got = std::fread(m_text.data(), 1, (size_t)length, file.get());
    // A short read leaves only the bytes that really arrived, not the zeros that resize put behind
    // them.
    m_text.resize(got);
  }
  // The text ends at its first zero byte, as a C text would.
  size_t length = std::find(m_text.begin(), m_text.end(), '\0') - m_text.begin();
  m_text.resize(length);
  m_text.push_back('\0');
  return kRead;
}

// [SECTION] Cleaning and lines

bool CProfiles::ReadQuoted(char* text, size_t length, size_t& in, size_t& out) {
  // Copies a quoted text in place, both outer quotes included, and drops the backslash from \" and
  // \\. Each step writes no more than it reads, so out never overtakes in. A line break or another
  // control character except tab gives false, while a quote still open at the end of the text is
  // accepted.
  text[out++] = text[in++];
  while (in < length) {
    char q = text[in];
    if (q == '"') {
      text[out++] = text[in++];
      return true;
    }
    if ((unsigned char)q < 32 && q != '\t') return false;
    if (q == '\\' && in + 1 < length && (text[in + 1] == '"' || text[in + 1] == '\\')) {
      text[out++] = text[in + 1];
      in += 2;
      continue;
    }
    text[out++] = text[in++];
  }
  return true;
}

// Compacts the text in place: blanks and comments outside quotes vanish, so "Key = a b" becomes
// "Key=ab" while a quoted value keeps its blanks. Answers the new length, or -1 when ReadQuoted
// refuses a control character.
long CProfiles::Clean(char* text, size_t length) {
  size_t in = 0, out = 0;
  while (in < length) {
    char c = text[in];
    if (c == '"') {
      if (!ReadQuoted(text, length, in, out)) return -1;
      continue;
    }
    if (c == ' ' || c == '\t') {
      in++;
      continue;
    }
    // The line break after the comment is left in the text, since SplitLines needs it to end the
    // line.
    if (c == '/' && in + 1 < length && text[in + 1] == '/') {
      while (in < length && text[in] != '\r' && text[in] != '\n') in++;
      continue;
    }
    // Line breaks inside a block comment go with it, so the text before and after it joins into
    // one line. An unclosed comment swallows the rest of the text.
    if (c == '/' && in + 1 < length && text[in + 1] == '*') {
      in += 2;
      while (in < length && !(text[in] == '*' && in + 1 < length && text[in + 1] == '/')) in++;
      in = in < length ? in + 2 : length;
      continue;
    }
    text[out++] = text[in++];
  }
  text[out] = '\0';
  return (long)out;
}

// Cuts the cleaned text into lines by writing zeros over the line breaks; nothing is copied.
// m_text must therefore not be resized while m_lines is in use. Empty lines are left out, so "the
// next line" elsewhere means the next one with content.
void CProfiles::SplitLines(size_t length) {
  char* text = m_text.data();
  size_t start = 0;
  // The loop runs one step past the last character so that a final line without a line break is
  // stored as well.
  for (size_t i = 0; i <= length; i++) {
    char c = i < length ? text[i] : '\0';
    if (c != '\r' && c != '\n' && c != '\0') continue;
    text[i] = '\0';
    if (i > start) m_lines.push_back(text + start);
    // A CR LF is one line break.
    if (c == '\r' && i + 1 < length && text[i + 1] == '\n') text[++i] = '\0';
    start = i + 1;
  }
}

int CProfiles::FindLine(const char* whole, size_t from) const {
  for (size_t i = from; i < m_lines.size(); i++)
    if (SameNoCase(m_lines[i], whole)) return (int)i;
  return -1;
}

// [SECTION] Keys

namespace {

// The value after "key=" when line starts with it, else null.
const char* MatchKey(const char* line, const char* key) {
  size_t n = std::strlen(key);
  for (size_t i = 0; i < n; i++)
    if (!line[i] || Upper(line[i]) != Upper(key[i])) return nullptr;
  // The equals sign must follow at once, so the key "Size" does not match the line "SizeX=1".
  return line[n] == '=' ? line + n + 1 : nullptr;
}

}  // namespace

// The first match wins, and the lines of a public symbols section are passed over. The result
// points into m_text and lasts until the next Reset or Parse.
const char* CProfiles::FindKey(const char* key) const {
  if (!key || !*key) return nullptr;
  for (size_t i = 0; i < m_lines.size(); i++) {
    if (std::strstr(m_lines[i], "<$PublicSymbols>")) {
      while (i < m_lines.size() && !std::strstr(m_lines[i], "</$PublicSymbols>")) i++;
      continue;
    }
    if (const char* value = MatchKey(m_lines[i], key)) return value;
  }
  return nullptr;
}

// Unlike FindKey, this also looks inside public symbols sections. The value is cut at kValueLimit
// and kept in m_value, so the next successful call overwrites what an earlier result pointed to.
const char* CProfiles::FindRaw(const char* key) const {
  if (!key || !*key) return nullptr;
  for (const char* line : m_lines) {
    if (const char* value = MatchKey(line, key)) {
      m_value.assign(value, std::min(std::strlen(value), kValueLimit));
      return m_value.c_str();
    }
  }
  return nullptr;
}

// [SECTION] Blobs

void CProfiles::ReadDirectory(size_t first) {
  // Each line is name,size,checksum: "logo,300,38250" gives an entry of 300 bytes whose sum must
  // be 38250. The first line that does not fit ends the directory, and the entries before it stay.
  for (size_t i = first; i < m_lines.size() && (int)m_entries.size() < kMaxEntries; i++) {
    const char* line = m_lines[i];
    if (line[0] == '[') break;
    const char* comma1 = std::strchr(line, ',');
    if (!comma1 || comma1 == line) break;
    const char* comma2 = std::strchr(comma1 + 1, ',');
    if (!comma2 || comma2 - line > 1024) break;
    stEntry_t entry;
    if (!ReadCount(comma1 + 1, &entry.size) || entry.size < 1) break;
    const char* checksum = comma2 + 1;
    bool negative = *checksum == '-';
    if (!ReadCount(checksum + (negative ? 1 : 0), &entry.checksum)) entry.checksum = 0;
    if (negative) entry.checksum = -entry.checksum;
    entry.name.assign(line, (size_t)(comma1 - line));
    m_entries.push_back(std::move(entry));
  }
}

// Fills in the data of each entry that has a "[$name]" line followed by quoted data. An entry gets
// its data only when both size and checksum agree. Some failures skip just that entry, but a
// missing or unquoted data line ends the whole pass, keeping the blobs decoded so far.
void CProfiles::DecodeBlobs(size_t firstDataLine) {
  const char* textEnd = m_text.data() + m_text.size();
  for (stEntry_t& entry : m_entries) {
    if (entry.size < 1 || entry.size > kMaxBlobSize) continue;
    std::string header = "[$" + entry.name + "]";
    int nameLine = FindLine(header.c_str(), firstDataLine);
    if (nameLine < 0) continue;
    size_t dataLine = (size_t)nameLine + 1;
    if (dataLine >= m_lines.size()) return;
    const char* line = m_lines[dataLine];
    size_t lineLength = std::strlen(line);
    if (lineLength < 2 || line[0] != '"' || line[lineLength - 1] != '"') return;
    // Four characters carry three bytes: a size the rest of the text cannot hold is refused before
    // anything is reserved for it.
    size_t remaining = (size_t)(textEnd - line);
    // With 100 bytes left the limit is 100 / 4 * 3 + 3 = 78. The added 3 makes up for characters
    // lost when the division rounds down.
    if ((uint64_t)entry.size > (uint64_t)remaining / 4 * 3 + 3) continue;
    std::vector<uint8_t> bytes;
    try {
      bytes.reserve((size_t)entry.size + 4);
    } catch (const std::bad_alloc&) {
      return;
    }
    m_largestReservation = std::max(m_largestReservation, bytes.capacity());

    const size_t want = (size_t)entry.size;
    int values[4];
    // A group of four may run across a line break in the data, because have and values are not
    // reset when the next line is taken up.
    int have = 0;
    size_t lineIndex = dataLine;
    const char* p = line + 1;
    while (bytes.size() < want) {
      char c = *p;
      // Cleaning has turned \" into a bare quote, and a quote is also a valid data character with
      // the value 2. Only one directly before the line's zero byte closes the line.
      if (c == '"' && p[1] == '\0') {
        // A closing quote: the data goes on when the next line opens with a quote.
        if (lineIndex + 1 < m_lines.size() && m_lines[lineIndex + 1][0] == '"') {
          p = m_lines[++lineIndex] + 1;
          continue;
        }
        break;
      }
      unsigned char u = (unsigned char)c;
      // The zero byte at the end of a line lands here as well, so a line without a closing quote
      // ends the data.
      if (u < 32 || u > 96) break;
      // For the characters 0V%T the values are 16, 54, 5 and 52. They give 16 * 4 + 3 = 67, then 6
      // * 16 + 1 = 97, then 1 * 64 + 52 = 116.
      values[have++] = u - 32;
      // Each byte is made as soon as its values are there, most significant bits first.
      if (have == 2) bytes.push_back((uint8_t)((values[0] * 4 + values[1] / 16) & 0xFF));
      if (have == 3 && bytes.size() < want)
        bytes.push_back((uint8_t)(((values[1] % 16) * 16 + values[2] / 4) & 0xFF));
      if (have == 4) {
        if (bytes.size() < want) bytes.push_back((uint8_t)(((values[2] % 4) * 64 + values[3]) & 0xFF));
        have = 0;
      }
      p++;
    }
    // Data that broke off early leaves the entry without hasData, and GetBlob passes over it.
    if (bytes.size() != want) continue;
    uint32_t sum = VolumeByteSum(bytes.data(), bytes.size()) & 0x7FFFFFFFu;
    if ((int64_t)sum != entry.checksum) continue;
    entry.data = std::move(bytes);
    entry.hasData = true;
  }
}

// [SECTION] Getters

bool CProfiles::GetBool(const char* key, bool defaultValue) const {
  // An empty key gives false, not the default. The default covers a key that is absent, has no
  // value or holds a word outside both lists, and a value in quotes counts as such a word.
  if (!key || !*key) return false;
  const char* value = FindKey(key);
  if (!value || !*value) return defaultValue;
  for (const char* word : {"TRUE", "YES", "ON", "1"})
    if (SameNoCase(value, word)) return true;
  for (const char* word : {"FALSE", "NO", "OFF", "0"})
    if (SameNoCase(value, word)) return false;
  return defaultValue;
}

stProfilePair_t CProfiles::GetPair(const char* key, stProfilePair_t defaultValue) const {
  const char* value = FindKey(key);
  if (!value || !*value) return defaultValue;
  int32_t numbers[2] = {0, 0};
  // The default is not mixed in once a value exists: "5" gives 5 and 0, and a value without a
  // number gives two zeros.
  ReadIntList(value, numbers, 2);
  return {numbers[0], numbers[1]};
}

std::optional<int32_t> CProfiles::GetInt(const char* key) const {
  const char* value = FindKey(key);
  if (!value || !*value) return std::nullopt;
  int32_t number = 0;
  const char* p = value;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  // The result is not checked, so text without a leading number gives 0 instead of nothing, and
  // "12abc" gives 12.
  ReadInt32(&p, &number);
  return number;
}

std::optional<stProfileQuad_t> CProfiles::GetQuad(const char* key) const {
  const char* value = FindKey(key);
  if (!value || !*value) return std::nullopt;
  std::string packed;
  for (const char* p = value; *p; p++)
    if ((unsigned char)*p > 32) packed += *p;
  // INT32_MIN marks a number as unset, so a quad that really contains -2147483648, or anything
  // clamped to it, is refused too.
  int32_t n[4] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  if (ReadIntList(packed.c_str(), n, 4) != 4) return std::nullopt;
  for (int32_t v : n)
    if (v == INT32_MIN) return std::nullopt;
  return stProfileQuad_t{n[0], n[1], n[2], n[3]};
}

// Reads through FindRaw, so keys in public symbols sections are found as well. Each run of blanks
// or control characters becomes one space, and runs at either end of the value are dropped.
std::optional<CString> CProfiles::GetString(const char* key) const {
  const char* value = FindRaw(key);
  if (!value) return std::nullopt;
  std::string text;
  bool inBlanks = false;
  for (const char* p = value; *p; p++) {
    if ((unsigned char)*p <= 32) {
      inBlanks = true;
      continue;
    }
    if (inBlanks && !text.empty()) text += ' ';
    inBlanks = false;
    text += *p;
  }
  // The quotes go last, so a blank just inside the opening quote survives as one space. A closing
  // quote is removed only when there was an opening one.
  if (!text.empty() && text.front() == '"') {
    text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
  }
  return CString(text.c_str());
}

std::vector<uint8_t> CProfiles::GetBlob(const char* name, bool* found) const {
  if (found) *found = false;
  if (!name) return {};
  for (const stEntry_t& entry : m_entries) {
    // Entries without decoded data are passed over, so a failed one does not hide a later entry of
    // the same name. The caller gets a copy.
    if (entry.hasData && SameNoCase(entry.name.c_str(), name)) {
      if (found) *found = true;
      return entry.data;
    }
  }
  return {};
}

}  // namespace Quor
