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

// Columns as in QUOR_KW_FACTORIES. Ids 1, 2, 3, 18, 20, 24, 26, 27, 31, 38 and 39 have no factory.
#define QUOR_VKW_FACTORIES(X)                             \
  X(0, BegCap, Text, BeginCapText, 0)                     \
  X(4, BegCapColor, Color, CapColor, 0)                   \
  X(5, EndCapColor, Color, CapColor, 0)                   \
  X(6, BegCapColor, Text, Text, 0)                        \
  X(7, EndCapColor, Text, Text, 0)                        \
  X(8, Color, Color, Color, 0)                            \
  X(9, Color, Text, Text, 0)                              \
  X(10, BegCapSize, Float, DoubleFromFloat, 0)            \
  X(10, BegCapSize, Int, DoubleFromInt, 0)                \
  X(11, EndCapSize, Float, DoubleFromFloat, 0)            \
  X(11, EndCapSize, Int, DoubleFromInt, 0)                \
  X(12, CapSize, Float, DoubleFromFloat, 0)               \
  X(12, CapSize, Int, DoubleFromInt, 0)                   \
  X(13, Opacity, Int, Int, 0)                             \
  X(14, Title, Text, Text, 0)                             \
  X(15, Angle, Int, Int, 0)                               \
  X(16, Angle, Float, Float, 0)                           \
  X(17, AngleRad, Double, FloatFromDouble, 0)             \
  X(17, AngleRad, Float, Float, 0)                        \
  X(19, Font, Text, Text, 0)                              \
  X(21, Just, Text, Text, 0)                              \
  X(22, PadX, Int, Int, 0)                                \
  X(23, PadY, Int, Int, 0)                                \
  X(25, TextSize, Text, Text, 0)                          \
  X(28, LabelOpacity, Int, Int, 0)                        \
  X(29, LabelColor, Color, Color, 0)                      \
  X(30, LabelColor, Text, Text, 0)                        \
  X(32, LabelAngle, Text, Text, 0)                        \
  X(33, LabelUp, Bool, Flag, 0)                           \
  X(34, SetCenter, Point, DoublePair, 0)                  \
  X(34, SetCenter, PointDouble, DoublePair, 0)            \
  X(35, ShowCenter, Color, Color, 0)                      \
  X(36, ShowCenter, Text, Text, 0)                        \
  X(37, Font, Int, Int, 0)                                \
  X(40, LineCaps, Text, Text, 0)

namespace vkw {
#define QUOR_VKW_DECLARE(id, name, form, kind, extra) vkwType::ckw name(QUOR_KW_PARAMS_##form);
QUOR_VKW_FACTORIES(QUOR_VKW_DECLARE)
#undef QUOR_VKW_DECLARE
}  // namespace vkw

using stVkwFactoryRow_t = tKwFactoryRow<vkwType::ckw>;
std::span<const stVkwFactoryRow_t> VkwFactoryTable();

}  // namespace Quor
