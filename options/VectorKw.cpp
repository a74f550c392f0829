// The vector keyword options: flattening and the factories made from QUOR_VKW_FACTORIES.
#include "options/VectorKw.h"

#include "options/KwWriters.h"

namespace Quor {

namespace vkwType {

stVkwTable_t* BuildVkwTable(const ckw* head, stVkwTable_t* out) {
  FlattenChain(head, out->slots);
  return out;
}

}  // namespace vkwType

namespace vkw {
#define QUOR_VKW_DEFINE(id, name, form, kind, extra)                                           \
  vkwType::ckw name(QUOR_KW_PARAMS_##form) {                                                   \
    return kwWriters::Make<vkwType::ckw, eKwKind::kind, extra>(vkwId::id QUOR_KW_ARGS_##form); \
  }
QUOR_VKW_FACTORIES(QUOR_VKW_DEFINE)
#undef QUOR_VKW_DEFINE
}  // namespace vkw

namespace {

#define QUOR_VKW_ROW(id, name, form, kind, extra) \
  {vkwId::id,     #name, #form,                   \
   eKwKind::kind, extra, []() -> vkwType::ckw { return vkw::name(QUOR_KW_SAMPLE_##form); }},
constexpr stVkwFactoryRow_t kTable[] = {QUOR_VKW_FACTORIES(QUOR_VKW_ROW)};
#undef QUOR_VKW_ROW

constexpr auto kKindById = kwWriters::KindsById<kVkwSlotCount>(kTable);

}  // namespace

std::span<const stVkwFactoryRow_t> VkwFactoryTable() { return kTable; }

void KeepValue(vkwType::ckw& entry, CKwKeep& keep) {
  if ((unsigned)entry.id < (unsigned)kVkwSlotCount && kKindById[entry.id] >= 0)
    kwWriters::KeepPointedValues(entry, (eKwKind)kKindById[entry.id], keep);
}

}  // namespace Quor
