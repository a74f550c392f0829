// CStyleRegistry: registration limits, and lookups by name and option words.
#include "core/StyleRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quor {
namespace {

// A registry with the style "QuorDefaultButtonMed" (items gray, blue, green) and an icon of the
// same name, registered after it.
class StyleRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsigned char data[kStyleDataSize] = {1, 2, 3};
    data[kStyleDataSize - 1] = 9;
    ASSERT_TRUE(
        m_registry.Add(kStyleKeyButton, kStyleKindCompButton, "QuorDefaultButtonMed", data, kStyleDataSize));
    m_button = m_registry.Find(kStyleKeyButton, "QuorDefaultButtonMed");
    ASSERT_NE(m_button, nullptr);
    const char* items[] = {"gray", "blue", "green"};
    for (int i = 0; i < 3; i++) ASSERT_TRUE(m_button->AddItem(i, items[i], 0));
    ASSERT_TRUE(m_registry.Add(kStyleKeyIcon, kStyleKindIcon, "QuorDefaultButtonMed", data, 16));
  }

  std::vector<std::string> Selected(const stStyleNode_t* node) {
    std::vector<std::string> names;
    for (int i = 0; i < node->itemCount; i++) {
      if (node->items[i].selected) names.push_back(node->items[i].name);
    }
    return names;
  }

  CStyleRegistry m_registry;
  stStyleNode_t* m_button = nullptr;
};

TEST_F(StyleRegistryTest, FindByNameAndWords) {
  struct {
    const char* text;
    bool found;
    bool unmatched;
    std::vector<std::string> selected;
  } cases[] = {
      {"QuorDefaultButtonMed", true, false, {}},
      {"quordefaultbuttonmed", true, false, {}},  // names ignore case
      {"QuorDefaultButtonMed:gray", true, false, {"gray"}},
      {"QuorDefaultButtonMed:GRAY:green", true, false, {"gray", "green"}},
      {"QuorDefaultButtonMed:", true, true, {}},
      {"QuorDefaultButtonMed::blue", true, false, {"blue"}},  // two colons read as one
      {"QuorDefaultButtonMed:red", true, true, {}},
      {"QuorDefaultButtonMed:red:blue", true, false, {"blue"}},
      {"QuorDefaultButtonMed:gray:", true, false, {"gray"}},
      {"QuorDefaultButton", false, false, {}},
      {"", false, false, {}},
      {nullptr, false, false, {}},
  };
  for (const auto& c : cases) {
    const char* label = c.text ? c.text : "null";
    stStyleNode_t* node = m_registry.Find(kStyleKeyButton, c.text);
    ASSERT_EQ(node != nullptr, c.found) << label;
    if (!node) continue;
    EXPECT_EQ(node, m_button) << label;
    EXPECT_EQ(node->unmatched, c.unmatched) << label;
    EXPECT_EQ(Selected(node), c.selected) << label;
  }
  stStyleNode_t* icon = m_registry.Find(kStyleKeyIcon, "QuorDefaultButtonMed:gray");
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon, m_button);  // the key decides
  EXPECT_EQ(icon->kind, kStyleKindIcon);
}

TEST_F(StyleRegistryTest, DataAndLimits) {
  EXPECT_EQ(m_button->data[2], 3);
  EXPECT_EQ(m_button->data[kStyleDataSize - 1], 9);
  EXPECT_EQ(m_registry.GetCount(), 2);

  unsigned char big[kStyleDataSize + 1] = {};
  EXPECT_FALSE(m_registry.Add(kStyleKeyButton, 1, "TooBig", big, kStyleDataSize + 1));
  EXPECT_FALSE(m_registry.Add(kStyleKeyButton, 1, "Negative", big, -1));
  EXPECT_FALSE(m_registry.Add(kStyleKeyButton, 1, "NoData", nullptr, 10));
  EXPECT_EQ(m_registry.GetCount(), 2);

  // A second registration of a name is a second node; Find answers the first.
  EXPECT_TRUE(m_registry.Add(kStyleKeyButton, kStyleKindStaticButton, "QuorDefaultButtonMed", big, 0));
  EXPECT_EQ(m_registry.Find(kStyleKeyButton, "QuorDefaultButtonMed"), m_button);

  std::string longName(120, 'n');
  EXPECT_TRUE(m_registry.Add(kStyleKeyButton, 1, longName.c_str(), big, 0));
  EXPECT_EQ(m_registry.Find(kStyleKeyButton, longName.c_str()), nullptr);
  stStyleNode_t* cut = m_registry.Find(kStyleKeyButton, longName.substr(0, 98).c_str());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(std::string(cut->name).size(), 98u);

  std::string longItem(60, 'i');
  ASSERT_TRUE(m_button->AddItem(7, longItem.c_str(), 5));
  EXPECT_EQ(std::string(m_button->items[3].name), longItem.substr(0, 49));
  EXPECT_EQ(m_button->items[3].index, 7);
  EXPECT_EQ(m_button->items[3].value, 5);
  // A word is cut like the item names it is compared with.
  stStyleNode_t* node = m_registry.Find(kStyleKeyButton, ("QuorDefaultButtonMed:" + longItem).c_str());
  EXPECT_EQ(Selected(node), std::vector<std::string>{longItem.substr(0, 49)});

  m_registry.Free();
  EXPECT_EQ(m_registry.GetCount(), 0);
  EXPECT_EQ(m_registry.Find(kStyleKeyButton, "QuorDefaultButtonMed"), nullptr);
}

}  // namespace
}  // namespace Quor
