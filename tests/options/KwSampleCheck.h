// Checks that an entry made by a factory table's sample call holds the sample arguments in the
// layout of the row's value kind (the samples are listed beside tKwFactoryRow).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "options/KwFactories.h"

namespace Quor {

// The value area as layout T; a layout larger than the area is a failure of the table.
template <class T, class Entry>
T Read(const Entry& e) {
  if constexpr (sizeof(T) <= sizeof(e.value)) {
    return e.template Get<T>();
  } else {
    ADD_FAILURE() << "a layout larger than the value area";
    return T{};
  }
}

template <class Entry>
void ExpectSampleEntry(const tKwFactoryRow<Entry>& row) {
  SCOPED_TRACE(std::string(row.name) + "(" + row.form + ")");
  Entry e = row.sample();
  EXPECT_EQ(e.id, row.id);
  EXPECT_EQ(e.self, &e);
  EXPECT_EQ(e.next, nullptr);
  const bool fromPoint = std::strcmp(row.form, "Point") == 0;
  switch (row.kind) {
    case eKwKind::Flag:
      EXPECT_EQ(Read<uint8_t>(e), 1);
      break;
    case eKwKind::Int:
      EXPECT_EQ(Read<int32_t>(e), 7);
      break;
    case eKwKind::Code:
      EXPECT_EQ(Read<int32_t>(e), row.extra);
      break;
    case eKwKind::Float:
      EXPECT_EQ(Read<float>(e), 2.5f);
      break;
    case eKwKind::FloatFromDouble:
      EXPECT_EQ(Read<float>(e), 0.1f);
      break;
    case eKwKind::DoubleFromInt:
      EXPECT_EQ(Read<double>(e), 7.0);
      break;
    case eKwKind::DoubleFromFloat:
      EXPECT_EQ(Read<double>(e), 2.5);
      break;
    case eKwKind::Text:
    case eKwKind::BeginCapText:
      EXPECT_STREQ(Read<const char*>(e), "sample");
      break;
    case eKwKind::FontHandle:
      EXPECT_EQ((uintptr_t)Read<HFONT>(e), kKwSampleFont);
      break;
    case eKwKind::IntPair: {
      auto p = Read<stKwIntPair_t>(e);
      EXPECT_EQ(p.x, 3);
      EXPECT_EQ(p.y, 7);
      break;
    }
    case eKwKind::FloatPair: {
      auto p = Read<stKwFloatPair_t>(e);
      EXPECT_EQ(p.x, 1.5f);
      EXPECT_EQ(p.y, 2.5f);
      break;
    }
    case eKwKind::DoublePair: {
      auto p = Read<stVkwDoublePair_t>(e);
      EXPECT_EQ(p.x, fromPoint ? 3.0 : 1.5);
      EXPECT_EQ(p.y, fromPoint ? 7.0 : 2.5);
      break;
    }
    case eKwKind::ColorTextPair: {
      auto p = Read<stKwTextPair_t>(e);
      EXPECT_STREQ(p.text1, "sample");
      EXPECT_EQ(p.text2, nullptr);
      break;
    }
    case eKwKind::Rect: {
      auto r = Read<RECT>(e);
      EXPECT_EQ(r.left + r.top * 10 + r.right * 100 + r.bottom * 1000, 4321);
      break;
    }
    case eKwKind::Gradient: {
      auto g = Read<stKwGradient_t>(e);
      bool angleOnly = std::strcmp(row.form, "Float") == 0;
      EXPECT_EQ(g.rect.left, angleOnly ? -1 : 1);
      EXPECT_EQ(g.rect.bottom, angleOnly ? -1 : 4);
      EXPECT_EQ(g.angle, 2.5f);
      break;
    }
    case eKwKind::Region: {
      auto r = Read<stKwRegion_t>(e);
      EXPECT_EQ(r.rect.right, 3);
      EXPECT_EQ(r.clip, row.extra);
      break;
    }
    case eKwKind::Size: {
      auto s = Read<stKwSize_t>(e);
      EXPECT_EQ(s.width, 3);
      EXPECT_EQ(s.height, 7);
      EXPECT_TRUE(s.hasWidth && s.hasHeight);
      EXPECT_FALSE(s.hasFloatWidth || s.hasFloatHeight);
      break;
    }
    case eKwKind::Color:
      EXPECT_EQ(Read<RgbColor>(e), RgbColor(17, 34, 51));
      break;
    case eKwKind::ColorAddress:
      EXPECT_EQ(Read<const stColorGradient_t*>(e), &kKwSampleGradient);
      break;
    case eKwKind::ColorPair: {
      auto p = Read<stKwColorPair_t>(e);
      EXPECT_EQ(p.color1, RgbColor(17, 34, 51));
      EXPECT_EQ(p.color2, RgbColor(-1, -1, -1));
      EXPECT_EQ(p.extra, 0);
      break;
    }
    case eKwKind::CapColor: {
      auto c = Read<stVkwCapColor_t>(e);
      EXPECT_EQ(c.color, RgbColor(17, 34, 51));
      EXPECT_EQ(c.second, RgbColor(-1, -1, -1));
      break;
    }
    case eKwKind::Pen: {
      auto p = Read<stKwPen_t>(e);
      EXPECT_EQ(p.color.color1, RgbColor(1, 2, 3));
      EXPECT_EQ(p.color.opacity1, 128);
      EXPECT_EQ(p.unused, 0);
      EXPECT_EQ(p.width, 7);
      EXPECT_EQ(p.floatWidth, kKwNoFloatWidth);
      break;
    }
  }
}

}  // namespace Quor
