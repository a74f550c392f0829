// The keyword-option factories, made from the one list in KwFactories.h: each writes its argument
// into the entry's value area in the layout of its value kind.
#include "options/KwFactories.h"

#include <array>

namespace Quor {

namespace {

// [SECTION] Writers, one per value kind and argument form

template <eKwKind K, int Extra>
struct KwWriter;

template <int E>
struct KwWriter<eKwKind::Flag, E> {
  static void Write(kwType::ckw& e, bool v) { e.Put<uint8_t>(v ? 1 : 0); }
};
template <int E>
struct KwWriter<eKwKind::Int, E> {
  static void Write(kwType::ckw& e, int v) { e.Put<int32_t>(v); }
};
// The placement factories: their code when true, 0 (no code) when false, so that a false entry
// behind a true one cancels it.
template <int E>
struct KwWriter<eKwKind::Code, E> {
  static void Write(kwType::ckw& e, bool v) { e.Put<int32_t>(v ? E : 0); }
  static void Write(kwType::ckw& e) { e.Put<int32_t>(E); }
};
template <int E>
struct KwWriter<eKwKind::Float, E> {
  static void Write(kwType::ckw& e, float v) { e.Put<float>(v); }
};
template <int E>
struct KwWriter<eKwKind::FloatFromDouble, E> {
  static void Write(kwType::ckw& e, double v) { e.Put<float>((float)v); }
};
template <int E>
struct KwWriter<eKwKind::Text, E> {
  static void Write(kwType::ckw& e, const char* v) { e.Put<const char*>(E && !v ? "" : v); }
};
template <int E>
struct KwWriter<eKwKind::FontHandle, E> {
  static void Write(kwType::ckw& e, HFONT v) { e.Put<HFONT>(v); }
};
template <int E>
struct KwWriter<eKwKind::IntPair, E> {
  static void Write(kwType::ckw& e, POINT p) { e.Put(stKwIntPair_t{p.x, p.y}); }
  static void Write(kwType::ckw& e, int x, int y) { e.Put(stKwIntPair_t{x, y}); }
};
template <int E>
struct KwWriter<eKwKind::FloatPair, E> {
  static void Write(kwType::ckw& e, CfPointf p) { e.Put(stKwFloatPair_t{p.x, p.y}); }
  static void Write(kwType::ckw& e, CfPoint p) { e.Put(stKwFloatPair_t{(float)p.x, (float)p.y}); }
};
template <int E>
struct KwWriter<eKwKind::ColorTextPair, E> {
  static void Write(kwType::ckw& e, const char* v) { e.Put(stKwTextPair_t{v, nullptr}); }
};
template <int E>
struct KwWriter<eKwKind::Rect, E> {
  static void Write(kwType::ckw& e, RECT r) { e.Put(r); }
};
template <int E>
struct KwWriter<eKwKind::Gradient, E> {
  static void Write(kwType::ckw& e, RECT r, float angle) { e.Put(stKwGradient_t{r, angle}); }
  static void Write(kwType::ckw& e, float angle) { e.Put(stKwGradient_t{{-1, -1, -1, -1}, angle}); }
};
template <int E>
struct KwWriter<eKwKind::Region, E> {
  static void Write(kwType::ckw& e, RECT r) { e.Put(stKwRegion_t{r, (uint8_t)E}); }
};
template <int E>
struct KwWriter<eKwKind::Size, E> {
  static void Write(kwType::ckw& e, int w, int h) { e.Put(stKwSize_t{w, 1, h, 1, 0.0f, 0, 0.0f, 0}); }
  static void Write(kwType::ckw& e, SIZE s) { Write(e, s.cx, s.cy); }
};

template <eKwKind K, int E, class... T>
kwType::ckw MakeKw(int id, const T&... args) {
  return kwType::ckw(id, [&](kwType::ckw& e) { KwWriter<K, E>::Write(e, args...); });
}

}  // namespace

// [SECTION] The factories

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

namespace kw {
#define QUOR_KW_DEFINE(id, name, form, kind, extra)         \
  kwType::ckw name(QUOR_KW_PARAMS_##form) {                 \
    return MakeKw<eKwKind::kind, extra>(id QUOR_KW_ARGS_##form); \
  }
QUOR_KW_FACTORIES(QUOR_KW_DEFINE)
#undef QUOR_KW_DEFINE
}  // namespace kw

// [SECTION] The factory table

namespace {

// The sample arguments of each form; the table's rows call their factory with these, so that a test
// sees every factory's id and layout. Documented beside stKwFactoryRow_t.
const char kSampleText[] = "sample";
#define QUOR_KW_SAMPLE_None
#define QUOR_KW_SAMPLE_Bool true
#define QUOR_KW_SAMPLE_Int 7
#define QUOR_KW_SAMPLE_Float 2.5f
#define QUOR_KW_SAMPLE_Double 0.1
#define QUOR_KW_SAMPLE_Text kSampleText
#define QUOR_KW_SAMPLE_FontHandle (HFONT)kKwSampleFont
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

#define QUOR_KW_ROW(id, name, form, kind, extra) \
  {id, #name, #form, eKwKind::kind, extra, []() -> kwType::ckw { return kw::name(QUOR_KW_SAMPLE_##form); }},
constexpr stKwFactoryRow_t kTable[] = {QUOR_KW_FACTORIES(QUOR_KW_ROW)};
#undef QUOR_KW_ROW

// The kind of each id, from its first row (rows that share an id share a layout).
constexpr auto kKindById = [] {
  std::array<int8_t, kKwSlotCount> kinds{};
  kinds.fill(-1);
  for (const auto& row : kTable)
    if (kinds[row.id] < 0) kinds[row.id] = (int8_t)row.kind;
  return kinds;
}();

}  // namespace

std::span<const stKwFactoryRow_t> KwFactoryTable() { return kTable; }

bool KwKindOf(int id, eKwKind* kind) {
  if ((unsigned)id >= (unsigned)kKwSlotCount || kKindById[id] < 0) return false;
  *kind = (eKwKind)kKindById[id];
  return true;
}

void KeepValue(kwType::ckw& entry, CKwKeep& keep) {
  eKwKind kind;
  if (!KwKindOf(entry.id, &kind)) return;
  switch (kind) {
    case eKwKind::Text:
      entry.Put(keep.KeepText(entry.Get<const char*>()));
      break;
    case eKwKind::ColorTextPair: {
      auto pair = entry.Get<stKwTextPair_t>();
      entry.Put(stKwTextPair_t{keep.KeepText(pair.text1), keep.KeepText(pair.text2)});
      break;
    }
    default:
      break;
  }
}

}  // namespace Quor
