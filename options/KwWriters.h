// [Internal] What the general and the vector factories share: one writer per value kind and
// argument form, the argument and sample macros of the factory lists, and the per-id kind lookup.
// Only options/KwFactories.cpp and options/VectorKw.cpp include it.
#pragma once

#include <array>
#include <cstddef>

#include "options/KwFactories.h"

namespace Quor {
namespace kwWriters {

// [SECTION] Writers, by value kind; each is generic over the entry type

template <eKwKind K, int Extra>
struct Writer;

template <int E>
struct Writer<eKwKind::Flag, E> {
  template <class Entry>
  static void Write(Entry& e, bool v) {
    e.template Put<uint8_t>(v ? 1 : 0);
  }
};
template <int E>
struct Writer<eKwKind::Int, E> {
  template <class Entry>
  static void Write(Entry& e, int v) {
    e.template Put<int32_t>(v);
  }
};
// The placement factories: their code when true, 0 (no code) when false, so that a false entry
// behind a true one cancels it.
template <int E>
struct Writer<eKwKind::Code, E> {
  template <class Entry>
  static void Write(Entry& e, bool v) {
    e.template Put<int32_t>(v ? E : 0);
  }
  template <class Entry>
  static void Write(Entry& e) {
    e.template Put<int32_t>(E);
  }
};
template <int E>
struct Writer<eKwKind::Float, E> {
  template <class Entry>
  static void Write(Entry& e, float v) {
    e.template Put<float>(v);
  }
};
template <int E>
struct Writer<eKwKind::FloatFromDouble, E> {
  template <class Entry>
  static void Write(Entry& e, double v) {
    e.template Put<float>((float)v);
  }
};
template <int E>
struct Writer<eKwKind::Text, E> {
  template <class Entry>
  static void Write(Entry& e, const char* v) {
    e.template Put<const char*>(E && !v ? "" : v);
  }
};
template <int E>
struct Writer<eKwKind::FontHandle, E> {
  template <class Entry>
  static void Write(Entry& e, HFONT v) {
    e.template Put<HFONT>(v);
  }
};
template <int E>
struct Writer<eKwKind::IntPair, E> {
  template <class Entry>
  static void Write(Entry& e, POINT p) {
    e.Put(stKwIntPair_t{p.x, p.y});
  }
  template <class Entry>
  static void Write(Entry& e, int x, int y) {
    e.Put(stKwIntPair_t{x, y});
  }
};
template <int E>
struct Writer<eKwKind::FloatPair, E> {
  template <class Entry>
  static void Write(Entry& e, CfPointf p) {
    e.Put(stKwFloatPair_t{p.x, p.y});
  }
  template <class Entry>
  static void Write(Entry& e, CfPoint p) {
    e.Put(stKwFloatPair_t{(float)p.x, (float)p.y});
  }
};
template <int E>
struct Writer<eKwKind::ColorTextPair, E> {
  template <class Entry>
  static void Write(Entry& e, const char* v) {
    e.Put(stKwTextPair_t{v, nullptr});
  }
};
template <int E>
struct Writer<eKwKind::Rect, E> {
  template <class Entry>
  static void Write(Entry& e, RECT r) {
    e.Put(r);
  }
};
template <int E>
struct Writer<eKwKind::Gradient, E> {
  template <class Entry>
  static void Write(Entry& e, RECT r, float angle) {
    e.Put(stKwGradient_t{r, angle});
  }
  template <class Entry>
  static void Write(Entry& e, float angle) {
    e.Put(stKwGradient_t{{-1, -1, -1, -1}, angle});
  }
};
template <int E>
struct Writer<eKwKind::Region, E> {
  template <class Entry>
  static void Write(Entry& e, RECT r) {
    e.Put(stKwRegion_t{r, (uint8_t)E});
  }
};
template <int E>
struct Writer<eKwKind::Size, E> {
  template <class Entry>
  static void Write(Entry& e, int w, int h) {
    e.Put(stKwSize_t{w, 1, h, 1, 0.0f, 0, 0.0f, 0});
  }
  template <class Entry>
  static void Write(Entry& e, SIZE s) {
    Write(e, s.cx, s.cy);
  }
};
template <int E>
struct Writer<eKwKind::Color, E> {
  template <class Entry>
  static void Write(Entry& e, RgbColor c) {
    e.Put(c);
  }
};
template <int E>
struct Writer<eKwKind::ColorAddress, E> {
  template <class Entry>
  static void Write(Entry& e, const stColorGradient_t* c) {
    e.Put(c);
  }
};
template <int E>
struct Writer<eKwKind::ColorPair, E> {
  template <class Entry>
  static void Write(Entry& e, RgbColor c) {
    e.Put(stKwColorPair_t{c, RgbColor(), 0});
  }
};
template <int E>
struct Writer<eKwKind::Pen, E> {
  template <class Entry>
  static void Write(Entry& e, const stColorGradient_t& c, int width) {
    e.Put(stKwPen_t{c, 0, width, kKwNoFloatWidth});
  }
};
template <int E>
struct Writer<eKwKind::CapColor, E> {
  template <class Entry>
  static void Write(Entry& e, RgbColor c) {
    e.Put(stVkwCapColor_t{c, RgbColor()});
  }
};
template <int E>
struct Writer<eKwKind::DoubleFromInt, E> {
  template <class Entry>
  static void Write(Entry& e, int v) {
    e.template Put<double>(v);
  }
};
template <int E>
struct Writer<eKwKind::DoubleFromFloat, E> {
  template <class Entry>
  static void Write(Entry& e, float v) {
    e.template Put<double>(v);
  }
};
template <int E>
struct Writer<eKwKind::DoublePair, E> {
  template <class Entry>
  static void Write(Entry& e, POINT p) {
    e.Put(stVkwDoublePair_t{(double)p.x, (double)p.y});
  }
  template <class Entry>
  static void Write(Entry& e, CfPoint p) {
    e.Put(stVkwDoublePair_t{p.x, p.y});
  }
};
template <int E>
struct Writer<eKwKind::BeginCapText, E> {
  template <class Entry>
  static void Write(Entry& e, const char* v) {
    e.template Put<const char*>(v ? v : "<nullptr>");
  }
};

// An entry of the option id whose filler writes the arguments in kind K's layout.
template <class Entry, eKwKind K, int E, class... T>
Entry Make(int id, const T&... args) {
  return Entry(id, [&](Entry& e) { Writer<K, E>::Write(e, args...); });
}

// [SECTION] Argument and sample macros of the factory lists

#define QUOR_KW_ARGS_None
#define QUOR_KW_ARGS_Bool , a
#define QUOR_KW_ARGS_Int , a
#define QUOR_KW_ARGS_Float , a
#define QUOR_KW_ARGS_Double , a
#define QUOR_KW_ARGS_Text , a
#define QUOR_KW_ARGS_FontHandle , a
#define QUOR_KW_ARGS_Point , a
#define QUOR_KW_ARGS_IntInt , a, b
#define QUOR_KW_ARGS_Pointf , a
#define QUOR_KW_ARGS_PointDouble , a
#define QUOR_KW_ARGS_Color , a
#define QUOR_KW_ARGS_ColorAddress , a
#define QUOR_KW_ARGS_Rect , a
#define QUOR_KW_ARGS_RectFloat , a, b
#define QUOR_KW_ARGS_Size , a
#define QUOR_KW_ARGS_GradientInt , a, b

// The sample arguments of each form; the tables' rows call their factory with these, so that a test
// sees every factory's id and layout. Documented beside tKwFactoryRow.
inline constexpr char kSampleText[] = "sample";
#define QUOR_KW_SAMPLE_None
#define QUOR_KW_SAMPLE_Bool true
#define QUOR_KW_SAMPLE_Int 7
#define QUOR_KW_SAMPLE_Float 2.5f
#define QUOR_KW_SAMPLE_Double 0.1
#define QUOR_KW_SAMPLE_Text kwWriters::kSampleText
#define QUOR_KW_SAMPLE_FontHandle (HFONT) kKwSampleFont
#define QUOR_KW_SAMPLE_Point POINT{3, 7}
#define QUOR_KW_SAMPLE_IntInt 3, 7
#define QUOR_KW_SAMPLE_Pointf CfPointf{1.5f, 2.5f}
#define QUOR_KW_SAMPLE_PointDouble CfPoint{1.5, 2.5}
#define QUOR_KW_SAMPLE_Color RgbColor(17, 34, 51)
#define QUOR_KW_SAMPLE_ColorAddress &kKwSampleGradient
#define QUOR_KW_SAMPLE_Rect RECT{1, 2, 3, 4}
#define QUOR_KW_SAMPLE_RectFloat RECT{1, 2, 3, 4}, 2.5f
#define QUOR_KW_SAMPLE_Size SIZE{3, 7}
#define QUOR_KW_SAMPLE_GradientInt kKwSampleGradient, 7

// [SECTION] Kinds by id

// The kind of each id of a factory table, from its first row (rows that share an id share a
// layout); -1 where no factory sets the id.
template <int Slots, class Entry, size_t N>
constexpr std::array<int8_t, Slots> KindsById(const tKwFactoryRow<Entry> (&table)[N]) {
  std::array<int8_t, Slots> kinds{};
  kinds.fill(-1);
  for (const auto& row : table)
    if (kinds[row.id] < 0) kinds[row.id] = (int8_t)row.kind;
  return kinds;
}

// Copies the texts and colour records an entry of the given kind points at into keep and re-points
// the entry.
template <class Entry>
void KeepPointedValues(Entry& entry, eKwKind kind, CKwKeep& keep) {
  switch (kind) {
    case eKwKind::Text:
    case eKwKind::BeginCapText:
      entry.Put(keep.KeepText(entry.template Get<const char*>()));
      break;
    case eKwKind::ColorTextPair: {
      auto pair = entry.template Get<stKwTextPair_t>();
      entry.Put(stKwTextPair_t{keep.KeepText(pair.text1), keep.KeepText(pair.text2)});
      break;
    }
    case eKwKind::ColorAddress: {
      auto* color = entry.template Get<const stColorGradient_t*>();
      entry.Put((const stColorGradient_t*)keep.KeepBytes(color, sizeof(stColorGradient_t)));
      break;
    }
    default:
      break;
  }
}

}  // namespace kwWriters
}  // namespace Quor
