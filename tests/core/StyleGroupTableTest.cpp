// CStyleGroupTable: groups, entry limits and the lookup with its one fallback to "default".
#include "core/StyleGroupTable.h"

#include <gtest/gtest.h>

#include <string>

namespace Quor {
namespace {

// The shape of the start-up groups: "Default" with its styles, "DefaultComponent" inheriting it,
// "Small" on its own.
class StyleGroupTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_table.AddGroup("Default", true));
    ASSERT_TRUE(m_table.AddGroup("DefaultComponent", true));
    ASSERT_TRUE(m_table.AddGroup("Small", false));
    ASSERT_TRUE(m_table.AddEntry("Default", kStyleControlPushButton, "QuorDefaultButtonMed"));
    ASSERT_TRUE(m_table.AddEntry("Default", kStyleControlCheckbox, "QuorDefaultCheckboxMed"));
    ASSERT_TRUE(m_table.AddEntry("DefaultComponent", kStyleControlPushButton, "QuorCompButton"));
    ASSERT_TRUE(m_table.AddEntry("Small", kStyleControlPushButton, "QuorSmallButton"));
  }

  CStyleGroupTable m_table;
};

TEST_F(StyleGroupTableTest, Lookup) {
  struct {
    const char* text;
    int kind;
    const char* result;  // null: empty
  } cases[] = {
      {"Default", kStyleControlCheckbox, "QuorDefaultCheckboxMed"},
      {"default", kStyleControlCheckbox, "QuorDefaultCheckboxMed"},
      {"DefaultComponent,gray", kStyleControlCheckbox, "QuorDefaultCheckboxMed,gray"},
      {"DefaultComponent:gray", kStyleControlPushButton, "QuorCompButton:gray"},
      {"DefaultComponent:a,b", kStyleControlPushButton, "QuorCompButton:a,b"},
      {"Small", kStyleControlCheckbox, nullptr},
      {"Small:gray", kStyleControlCheckbox, nullptr},  // no entry, no parent: no suffix either
      {"Small", kStyleControlPushButton, "QuorSmallButton"},
      {"Default", kStyleControlRadioButton, nullptr},
      {"Nowhere:gray", kStyleControlPushButton, nullptr},
      {"", kStyleControlPushButton, nullptr},
      {nullptr, kStyleControlPushButton, nullptr},
  };
  for (const auto& c : cases) {
    CSmallString r = m_table.Lookup(c.text, c.kind);
    const char* label = c.text ? c.text : "null";
    if (c.result) {
      ASSERT_NE(r.GetText(), nullptr) << label;
      EXPECT_STREQ(r.GetText(), c.result) << label;
    } else {
      EXPECT_EQ(r.GetText(), nullptr) << label << ": " << r.GetText();
    }
  }
}

TEST_F(StyleGroupTableTest, GroupsAndEntries) {
  EXPECT_FALSE(m_table.AddGroup("DEFAULT", true));  // taken, whatever the case
  EXPECT_FALSE(m_table.AddGroup("", true));
  EXPECT_FALSE(m_table.AddGroup(nullptr, true));
  EXPECT_FALSE(m_table.AddEntry("Nowhere", 0, "X"));
  EXPECT_FALSE(m_table.AddEntry("Small", 0, ""));
  EXPECT_EQ(m_table.GetGroupCount(), 3);

  // "Small" holds one entry: nine more fit, the eleventh distinct one is refused, a repeat is not.
  for (int i = 1; i < 10; i++) {
    EXPECT_TRUE(m_table.AddEntry("Small", 1, ("Style" + std::to_string(i)).c_str())) << i;
  }
  EXPECT_FALSE(m_table.AddEntry("Small", 1, "Style10"));
  EXPECT_TRUE(m_table.AddEntry("Small", 1, "style3"));
  EXPECT_TRUE(m_table.AddEntry("Small", 0, "QuorSmallButton"));
  // The same name for another kind is a new entry, and the group is full.
  EXPECT_FALSE(m_table.AddEntry("Small", 2, "QuorSmallButton"));
  EXPECT_STREQ(m_table.Lookup("Small", 1).GetText(), "Style1");

  // A group made with inheritance falls back once; "default" itself gets no parent.
  ASSERT_TRUE(m_table.AddGroup("Tiny", true));
  EXPECT_STREQ(m_table.Lookup("Tiny,x", kStyleControlPushButton).GetText(), "QuorDefaultButtonMed,x");
}

}  // namespace
}  // namespace Quor
