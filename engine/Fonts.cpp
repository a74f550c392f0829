// Fonts from descriptions ("Arial,15", "arial,13,bold", "Courier New,20,italic"), the engine-wide
// cache of font records, and a window's current font with its ring stack. Numbers in a description
// are read as the token scanner reads any number: "0x20" is 32, "2k" is 2048, and letters count as
// digits ("12pt" is 1908).
// Invariants:
// - The engine's font lock serialises every MakeFont (it also guards the token scanner's
//   process-wide state); the window's draw lock is held meanwhile, so drawing on it waits.
// - Records keep the face their font really got: an unknown face asked for again finds the record
//   made the first time instead of making a font per call.
// - Fonts belong to their records and are never deleted by a window; the ring holds handles only.
// Sections: Description, Cache, Making, Current font, Measuring
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>

#include "core/ErrorContext.h"
#include "core/TokenScanner.h"
#include "engine/CWinEngine.h"

namespace Quor {

namespace {

// [SECTION] Description

enum : int32_t {
  kFontBold = 11,
  kFontItalic = 12,
  kFontUnderline = 13,
  kFontSemibold = 14,
  kFontStrikeOut = 15,
  kFontNormal = 16,
  kFontComma = 17,
  kFontPlus = 18,
  kFontName = 19,
  kFontEquals = 20,
};

const stTokenTableEntry_t kFontKeywords[] = {
    {"!BOLD", kFontBold},
    {"!ITALIC", kFontItalic},
    {"!UNDERLINE", kFontUnderline},
    {"!SEMIBOLD", kFontSemibold},
    {"!STRIKEOUT", kFontStrikeOut},
    {"!NORMAL", kFontNormal},
    {"!N", kFontName},
    {"!NAME", kFontName},
    {nullptr, 0},
};
const stTokenTableEntry_t kFontOperators[] = {{",", kFontComma}, {"+", kFontPlus}, {"=", kFontEquals}};

constexpr int kUnset = 0xFF00;
constexpr size_t kMaxRecordName = 99;
struct stFontStyle_t {
  char face[200] = {};
  bool faceGiven = false;
  int height = kUnset, width = kUnset;
  int bold = 0, italic = 0, underline = 0, strikeOut = 0, normal = 0;
  uint8_t companions = 0;
  char name[kMaxRecordName + 1] = {};
};

// The LOGFONT size of a description's number: negative, so that the number is the em. A number
// of -2^31 (a hexadecimal 0x80000000, or a long decimal run that wraps there) has no 32-bit
// negation; it is held at the largest size instead. Larger sizes are not held here: the font
// layer bounds the em it draws with.
LONG NegatedSize(int32_t number) { return number == INT32_MIN ? INT32_MAX : -number; }

void CopyBounded(char* out, size_t cap, const char* text, size_t n) {
  if (n >= cap) n = cap - 1;
  std::memcpy(out, text, n);
  out[n] = 0;
}

void Upper(char* text) {
  for (; *text; text++)
    if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 32);
}

void ApplyStyle(CToken& scanner, stFontStyle_t& style, const stToken_t& token, bool& plus) {
  bool afterPlus = plus;
  plus = false;
  switch (token.kind) {
    case kTokenInteger:
      if (style.height == kUnset)
        style.height = token.Integer();
      else
        style.width = token.Integer();
      break;
    case kFontBold:
      if (afterPlus)
        style.companions |= 1;
      else
        style.bold++;
      break;
    case kFontItalic:
      if (afterPlus)
        style.companions |= 2;
      else
        style.italic++;
      break;
    case kFontUnderline:
      style.underline++;
      break;
    case kFontStrikeOut:
      style.strikeOut++;
      break;
    case kFontNormal:
      style.normal++;
      break;
    case kFontPlus:
      plus = true;
      break;
    case kFontName: {
      stToken_t* next = GetToken(&scanner, 0);
      if (next && next->kind == kFontEquals) {
        stToken_t* word = GetToken(&scanner, 0);
        if (word && word->kind == kTokenUnknown && std::strlen(scanner.text) <= kMaxRecordName &&
            std::isalpha((unsigned char)scanner.text[0])) {
          CopyBounded(style.name, sizeof(style.name), scanner.text, std::strlen(scanner.text));
          Upper(style.name);
        } else if (word) {
          scanner.pushBack = 1;
        }
      } else if (next) {
        scanner.pushBack = 1;
      }
      break;
    }
    default:
      break;
  }
}

void ParseDescription(const char* description, stFontStyle_t& style) {
  CToken scanner;
  scanner.Init(description, nullptr);
  scanner.SetSource(kFontKeywords, kFontOperators, 3);
  // First segment: a face when its last token is a plain word (or it is empty).
  stToken_t last{};
  int count = 0;
  const char* lastEnd = description;
  stToken_t* token = nullptr;
  for (;;) {
    token = GetToken(&scanner, 0);
    if (!token || token->kind == kFontComma || token->kind == kTokenEnd) break;
    last = *token;
    lastEnd = scanner.position;
    count++;
  }
  bool atEnd = !token || token->kind == kTokenEnd;
  bool plus = false;
  if (count > 0 && last.kind != kTokenUnknown) {
    ApplyStyle(scanner, style, last, plus);
  } else {
    CopyBounded(style.face, sizeof(style.face), description, (size_t)(lastEnd - description));
    // Trailing blanks of the segment are no part of the face.
    for (size_t n = std::strlen(style.face); n > 0 && (unsigned char)style.face[n - 1] <= 32; n--)
      style.face[n - 1] = 0;
    style.faceGiven = true;
  }
  if (atEnd) return;
  for (;;) {
    token = GetToken(&scanner, 0);
    if (!token || token->kind == kTokenEnd) break;
    ApplyStyle(scanner, style, *token, plus);
  }
}

int FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM param) {
  *reinterpret_cast<bool*>(param) = true;
  return 0;
}

bool FaceInstalled(HDC dc, const wchar_t* face) {
  LOGFONTW query{};
  std::wcsncpy(query.lfFaceName, face, 31);
  query.lfCharSet = DEFAULT_CHARSET;
  bool found = false;
  EnumFontFamiliesExW(dc, &query, FaceFound, (LPARAM)&found, 0);
  return found;
}

// [SECTION] Cache

// The companion the styles ask for; the regular font when the record has no such companion (a
// record made from a bold description has its boldness in the regular font).
HFONT StyledFont(const stFontRecord_t* r, const stFontStyle_t& style) {
  HFONT styled = r->regular;
  if (style.bold && style.italic)
    styled = r->boldItalic;
  else if (style.bold)
    styled = r->bold;
  else if (style.italic)
    styled = r->italic;
  return styled ? styled : r->regular;
}

bool Fits(const stFontRecord_t* r, const LOGFONTW& lf) {
  return r->isItalic == lf.lfItalic && r->isUnderline == lf.lfUnderline && r->isStrikeOut == lf.lfStrikeOut &&
         r->weight == lf.lfWeight && r->height == lf.lfHeight && r->width == lf.lfWidth &&
         wcscasecmp(r->faceW, lf.lfFaceName) == 0 &&
         std::strncmp(r->name.GetText() ? r->name.GetText() : "", "$DF.", 4) == 0;
}

class CFontLock {
 public:
  explicit CFontLock(CWinEngine* e) : m_engine(e) {
    int32_t expected = 0;
    while (!e->fontLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
      expected = 0;
      Sleep(0);
    }
  }
  ~CFontLock() { m_engine->fontLock.store(0, std::memory_order_release); }

 private:
  CWinEngine* m_engine;
};

}  // namespace

stFontRecord_t* CWinEngine::FindFontRecord(const char* name) {
  if (!name || std::strlen(name) >= 207) return nullptr;
  for (stFontRecord_t* r = fontList; r; r = r->next)
    if (r->name.GetText() && strcasecmp(r->name.GetText(), name) == 0) return r;
  return nullptr;
}

HFONT CWinEngine::FindFontByDescription(const char* description) {
  if (!description || !*description) return nullptr;
  CFontLock lock(this);
  for (stFontRecord_t* r = fontList; r; r = r->next)
    if (r->regular && strcasecmp(r->description, description) == 0) return r->regular;
  return nullptr;
}

bool CWinEngine::FindFontNameByHandle(HFONT font, CString& out) {
  out.Assign("");
  if (!font) return false;
  // Under the font lock: another thread may be appending a record to the list.
  CFontLock hold(this);
  for (stFontRecord_t* r = fontList; r; r = r->next) {
    if (r->regular != font && r->bold != font && r->italic != font && r->boldItalic != font) continue;
    const char* text = r->description[0] ? r->description : r->name.GetText();
    out = text ? text : "";
    return true;
  }
  return false;
}

// [SECTION] Making

HFONT stEngineWindow_t::MakeFont(const char* description, const char* name, uint8_t* companions, int mode) {
  if (!description || !*description) return hCurFont;
  if (!engine) return nullptr;
  CFontLock fontLock(engine);
  uint8_t localCompanions = 0;
  uint8_t& bits = companions ? *companions : localCompanions;
  bits = 0;
  const char* recordName = name && std::strlen(name) < kMaxRecordName ? name : "";
  // An error raised while the description is read stops here instead of reaching the caller's
  // routine; popping the record carries out the outer record's pending requests.
  std::unique_ptr<cError, void (*)(cError*)> fontTest(new cError("FontTest"), [](cError* record) {
    record->Restore();
    delete record;
  });
  fontTest->armed = 0;
  CDrawLock drawHold(this, 15);

  stFontStyle_t style;
  ParseDescription(description, style);
  bits = style.companions;
  // A record named by the caller answers before anything is made.
  stFontRecord_t* found = *recordName ? engine->FindFontRecord(recordName) : nullptr;
  if (!found && *style.name && mode == 2) found = engine->FindFontRecord(style.name);
  HFONT font = nullptr;
  stFontRecord_t* used = found;
  if (found) {
    font = StyledFont(found, style);
  } else if (mode != 2) {
    LOGFONTW lf{};
    if (hCurFont) GetObjectW(hCurFont, sizeof(lf), &lf);
    if (style.faceGiven && *style.face) {
      wchar_t faceW[32] = {};
      Utf::Utf8ToWide(style.face, std::strlen(style.face), faceW, 31);
      if (FaceInstalled(engine->surface.windowDC ? engine->surface.windowDC : hBackDC, faceW))
        std::wcsncpy(lf.lfFaceName, faceW, 31);
    }
    lf.lfWeight = style.bold && !style.normal ? 700 : 400;
    lf.lfItalic = style.italic ? 1 : 0;
    lf.lfUnderline = style.underline ? 1 : 0;
    lf.lfStrikeOut = style.strikeOut ? 1 : 0;
    lf.lfHeight = style.height == kUnset ? 0 : NegatedSize(style.height);
    lf.lfWidth = style.width == kUnset ? 0 : NegatedSize(style.width);
    lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    // A name given with NAME= asks for a record of its own: no shared record answers it.
    bool named = *recordName || *style.name;
    if (!named) {
      for (stFontRecord_t* r = engine->fontList; r; r = r->next) {
        if (!Fits(r, lf)) continue;
        if (r->regular) {
          font = r->regular;
          used = r;
        }
        break;
      }
    }
    if (!used) {
      stFontRecord_t* r = new stFontRecord_t();
      r->regular = CreateFontIndirectW(&lf);
      LOGFONTW companion = lf;
      if (bits & 2) {
        companion.lfItalic = 1;
        r->italic = CreateFontIndirectW(&companion);
      }
      if (bits & 1) {
        companion.lfItalic = 0;
        companion.lfWeight = 900;
        r->bold = CreateFontIndirectW(&companion);
      }
      if ((bits & 3) == 3) {
        companion.lfItalic = 1;
        companion.lfWeight = 900;
        r->boldItalic = CreateFontIndirectW(&companion);
      }
      // The record keeps the face the font got, so the same description finds it again.
      std::wcsncpy(r->faceW, lf.lfFaceName, 31);
      std::string face = Utf::ToUtf8(r->faceW);
      CopyBounded(r->face, sizeof(r->face), face.c_str(), face.size());
      CopyBounded(r->description, sizeof(r->description), description, std::strlen(description));
      if (*recordName) {
        char upper[kMaxRecordName + 1];
        CopyBounded(upper, sizeof(upper), recordName, std::strlen(recordName));
        Upper(upper);
        r->name = upper;
      } else if (*style.name) {
        r->name = style.name;
      } else {
        char automatic[300];
        std::snprintf(automatic, sizeof(automatic), "$DF.%s.%d.%.5d", style.faceGiven ? style.face : r->face,
                      style.height, engine->fontNameCounter++);
        Upper(automatic);
        r->name = automatic;
      }
      r->isItalic = lf.lfItalic;
      r->isUnderline = lf.lfUnderline;
      r->isStrikeOut = lf.lfStrikeOut;
      r->weight = lf.lfWeight;
      r->height = lf.lfHeight;
      r->width = lf.lfWidth;
      stFontRecord_t** link = &engine->fontList;
      while (*link) link = &(*link)->next;
      *link = r;
      font = r->regular;
      used = r;
    }
  }
  if (mode == 0 && font) {
    hCurFont = hDefaultFont = font;
    if (hWindowDC) SelectObject(hWindowDC, font);
    if (hBackDC) SelectObject(hBackDC, font);
    UpdateTextMetrics(hWindowDC, true);
    fontRecord = used;
  }
  return font;
}

// [SECTION] Current font

HFONT stEngineWindow_t::SetFont(HFONT font) {
  if (!font) return nullptr;
  if (hWindowDC) SelectObject(hWindowDC, font);
  if (hBackDC) SelectObject(hBackDC, font);
  hCurFont = font;
  UpdateTextMetrics(hWindowDC, true);
  return font;
}

bool stEngineWindow_t::PushFont(HFONT font) {
  // A full ring refuses the push whole: selecting the font without remembering the one it
  // replaces would make the matching pop take an older push's entry.
  if (fontRingCount >= kFontRingSize) return false;
  fontRing[fontRingNext] = hCurFont;
  fontRingNext = (fontRingNext + 1) % kFontRingSize;
  fontRingCount++;
  if (font) SetFont(font);
  return true;
}

HFONT stEngineWindow_t::PopFont(int n) {
  if (fontRingCount == 0) return hCurFont;
  if (n < 1) n = 1;
  if (n > fontRingCount) n = fontRingCount;
  HFONT font = nullptr;
  for (int i = 0; i < n; i++) {
    fontRingNext = (fontRingNext + kFontRingSize - 1) % kFontRingSize;
    font = fontRing[fontRingNext];
    fontRingCount--;
  }
  SetFont(font);
  return font ? font : hCurFont;
}

// [SECTION] Measuring

bool CWinEngine::GetTextSizeW(int index, const wchar_t* text, SIZE* out) {
  if (out) *out = {0, 0};
  stEngineControl_t* r = index >= 0 ? FindControl(index) : nullptr;
  if (!r || !r->IsLiveWindow() || !r->window || !text || !out) return false;
  CDrawLock hold(r->window, 15);
  GetTextExtentPoint32W(r->window->hDrawDC, text, (int)std::wcslen(text), out);
  return true;
}

bool CWinEngine::GetTextSize(int index, const char* text, SIZE* out) {
  if (!text) {
    if (out) *out = {0, 0};
    return false;
  }
  std::wstring wide = Utf::ToWide(text);
  return GetTextSizeW(index, wide.c_str(), out);
}

}  // namespace Quor
