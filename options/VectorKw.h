// The keyword options of vector drawing: their own entry (vkwType::ckw, ids 0 to 40, a 24-byte
// value area), the 41-slot table, the list of 50 the binding gathers them in, and the vkw factories.
// Invariants:
// - The scheme is that of the general options (options/KwType.h) on a smaller entry; the two kinds
//   of entry are distinct types and never join one chain.
// - QUOR_VKW_FACTORIES is the one list of the factories, ids and value kinds.
#pragma once

#include <span>

#include "options/KwFactories.h"
#include "options/KwType.h"

namespace Quor {

inline constexpr int kVkwSlotCount = 41;
namespace vkwType {
using ckw = tKwEntry<24, kVkwSlotCount>;
}  // namespace vkwType

struct stVkwTable_t {
  vkwType::ckw* slots[kVkwSlotCount];

  const vkwType::ckw* Get(int id) const {
    return (unsigned)id < (unsigned)kVkwSlotCount ? slots[id] : nullptr;
  }
};

using stVkwList_t = tKwList<vkwType::ckw, 50>;

// Copies the texts a vector entry points at into keep (for copies of stVkwList_t).
void KeepValue(vkwType::ckw& entry, CKwKeep& keep);

namespace vkwType {
// Flattens the chain from head (which may be null) into out and answers out.
stVkwTable_t* BuildVkwTable(const ckw* head, stVkwTable_t* out);
}  // namespace vkwType

// Columns as in QUOR_KW_FACTORIES, the ids named by vkwId. Ids 1, 2, 3, 18, 20, 24, 26, 27, 31, 38
// and 39 have no factory.
#define QUOR_VKW_FACTORIES(X)                          \
  X(BegCap, BegCap, Text, BeginCapText, 0)             \
  X(BegCapColor, BegCapColor, Color, CapColor, 0)      \
  X(EndCapColor, EndCapColor, Color, CapColor, 0)      \
  X(BegCapColorText, BegCapColor, Text, Text, 0)       \
  X(EndCapColorText, EndCapColor, Text, Text, 0)       \
  X(Color, Color, Color, Color, 0)                     \
  X(ColorText, Color, Text, Text, 0)                   \
  X(BegCapSize, BegCapSize, Float, DoubleFromFloat, 0) \
  X(BegCapSize, BegCapSize, Int, DoubleFromInt, 0)     \
  X(EndCapSize, EndCapSize, Float, DoubleFromFloat, 0) \
  X(EndCapSize, EndCapSize, Int, DoubleFromInt, 0)     \
  X(CapSize, CapSize, Float, DoubleFromFloat, 0)       \
  X(CapSize, CapSize, Int, DoubleFromInt, 0)           \
  X(Opacity, Opacity, Int, Int, 0)                     \
  X(Title, Title, Text, Text, 0)                       \
  X(Angle, Angle, Int, Int, 0)                         \
  X(AngleFloat, Angle, Float, Float, 0)                \
  X(AngleRad, AngleRad, Double, FloatFromDouble, 0)    \
  X(AngleRad, AngleRad, Float, Float, 0)               \
  X(Font, Font, Text, Text, 0)                         \
  X(Just, Just, Text, Text, 0)                         \
  X(PadX, PadX, Int, Int, 0)                           \
  X(PadY, PadY, Int, Int, 0)                           \
  X(TextSize, TextSize, Text, Text, 0)                 \
  X(LabelOpacity, LabelOpacity, Int, Int, 0)           \
  X(LabelColor, LabelColor, Color, Color, 0)           \
  X(LabelColorText, LabelColor, Text, Text, 0)         \
  X(LabelAngle, LabelAngle, Text, Text, 0)             \
  X(LabelUp, LabelUp, Bool, Flag, 0)                   \
  X(SetCenter, SetCenter, Point, DoublePair, 0)        \
  X(SetCenter, SetCenter, PointDouble, DoublePair, 0)  \
  X(ShowCenter, ShowCenter, Color, Color, 0)           \
  X(ShowCenterText, ShowCenter, Text, Text, 0)         \
  X(FontSize, Font, Int, Int, 0)                       \
  X(LineCaps, LineCaps, Text, Text, 0)

namespace vkw {
#define QUOR_VKW_DECLARE(id, name, form, kind, extra) vkwType::ckw name(QUOR_KW_PARAMS_##form);
QUOR_VKW_FACTORIES(QUOR_VKW_DECLARE)
#undef QUOR_VKW_DECLARE
}  // namespace vkw

using stVkwFactoryRow_t = tKwFactoryRow<vkwType::ckw>;
std::span<const stVkwFactoryRow_t> VkwFactoryTable();

}  // namespace Quor
