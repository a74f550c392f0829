// The keyword-option factories, made from the one list in KwFactories.h: each writes its argument
// into the entry's value area in the layout of its value kind.
#include "options/KwFactories.h"

#include "options/KwWriters.h"

namespace Quor {

// [SECTION] The factories

namespace kw {
#define QUOR_KW_DEFINE(id, name, form, kind, extra)                                          \
  kwType::ckw name(QUOR_KW_PARAMS_##form) {                                                  \
    return kwWriters::Make<kwType::ckw, eKwKind::kind, extra>(kwId::id QUOR_KW_ARGS_##form); \
  }
QUOR_KW_FACTORIES(QUOR_KW_DEFINE)
#undef QUOR_KW_DEFINE
}  // namespace kw

// [SECTION] The factory table

namespace {

#define QUOR_KW_ROW(id, name, form, kind, extra) \
  {kwId::id,      #name, #form,                  \
   eKwKind::kind, extra, []() -> kwType::ckw { return kw::name(QUOR_KW_SAMPLE_##form); }},
constexpr stKwFactoryRow_t kTable[] = {QUOR_KW_FACTORIES(QUOR_KW_ROW)};
#undef QUOR_KW_ROW

constexpr auto kKindById = kwWriters::KindsById<kKwSlotCount>(kTable);

}  // namespace

std::span<const stKwFactoryRow_t> KwFactoryTable() { return kTable; }

bool KwKindOf(int id, eKwKind* kind) {
  if ((unsigned)id >= (unsigned)kKwSlotCount || kKindById[id] < 0) return false;
  *kind = (eKwKind)kKindById[id];
  return true;
}

void KeepValue(kwType::ckw& entry, CKwKeep& keep) {
  eKwKind kind;
  if (KwKindOf(entry.id, &kind)) kwWriters::KeepPointedValues(entry, kind, keep);
}

}  // namespace Quor
