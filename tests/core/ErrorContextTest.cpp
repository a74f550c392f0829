// Error-context records: stack order, the outer record's requests, and when an error travels outwards.
#include <gtest/gtest.h>

#include <string>

#include "core/ErrorContext.h"

namespace {

using Quor::cError;
using Quor::ErrType;

TEST(ErrorContextTest, PushesAndPopsInOrder) {
  cError* before = cError::Head();
  {
    cError outer("Outer");
    EXPECT_EQ(cError::Head(), &outer);
    EXPECT_EQ(outer.outer, before);
    EXPECT_EQ(outer.armed, 1);
    {
      cError inner("Inner");
      EXPECT_EQ(inner.outer, &outer);
      EXPECT_EQ(cError::Head(), &inner);
    }
    EXPECT_EQ(cError::Head(), &outer);
  }
  EXPECT_EQ(cError::Head(), before);
}

TEST(ErrorContextTest, NamesAreCopiedAndCut) {
  cError none(nullptr);
  EXPECT_STREQ(none.name, "");
  std::string longName(120, 'n');
  cError cut(longName.c_str());
  EXPECT_EQ(std::string(cut.name), std::string(83, 'n'));
}

TEST(ErrorContextTest, PoppingCarriesOutTheOuterRequests) {
  cError outer("Outer");
  outer.toggleRequest = 1;
  outer.clearRequest = 1;
  outer.reserved = 7;
  {
    cError inner("Inner");
  }
  EXPECT_EQ(outer.armed, 0);
  EXPECT_EQ(outer.toggleRequest, 0);
  EXPECT_EQ(outer.reserved, 0);
  EXPECT_EQ(outer.clearRequest, 0);
}

// The font code pops its own record with Restore and then frees it: the pop must happen once, or the
// outer record's toggle request would be carried out twice.
TEST(ErrorContextTest, RestoreThenDeletePopsOnce) {
  cError outer("Outer");
  cError* inner = new cError("FontTest");
  outer.toggleRequest = 1;
  inner->Restore();
  EXPECT_EQ(cError::Head(), &outer);
  EXPECT_EQ(outer.armed, 0);
  outer.toggleRequest = 1;
  delete inner;
  EXPECT_EQ(outer.armed, 0);
  EXPECT_EQ(outer.toggleRequest, 1);
  outer.toggleRequest = 0;
}

TEST(ErrorContextTest, DeleteDecidesWhetherTheErrorTravels) {
  struct {
    const char* name;
    bool pending, fatal, outerArmed;
    bool thrown;
  } cases[] = {
      {"nothing pending stops here", false, true, true, false},
      {"pending, armed outer", true, false, true, true},
      {"pending, unarmed outer", true, false, false, false},
      {"pending and fatal, unarmed outer", true, true, false, true},
  };
  for (const auto& c : cases) {
    cError outer("Outer");
    outer.armed = c.outerArmed;
    cError* inner = new cError("Inner");
    inner->pending = c.pending;
    inner->fatal = c.fatal;
    inner->errorNumber = 4100;
    inner->errorDetail = 9;
    bool thrown = false;
    try {
      inner->Delete();
    } catch (const ErrType& e) {
      thrown = true;
      EXPECT_EQ(e.number, 4100) << c.name;
    }
    EXPECT_EQ(thrown, c.thrown) << c.name;
    EXPECT_EQ(outer.pending, c.pending ? 1 : 0) << c.name;
    if (c.pending) {
      EXPECT_EQ(outer.errorNumber, 4100) << c.name;
      EXPECT_EQ(outer.errorDetail, 9) << c.name;
      EXPECT_EQ(outer.fatal, c.fatal ? 1 : 0) << c.name;
    }
    if (thrown) {
      EXPECT_EQ(cError::Head(), &outer) << c.name;  // popped and freed
    } else {
      EXPECT_EQ(cError::Head(), inner) << c.name;  // the error stopped; the record stays
      delete inner;
    }
  }
}

TEST(ErrorContextTest, PendingWithoutOuterEmptiesTheStack) {
  cError* before = cError::Head();
  ASSERT_EQ(before, nullptr);
  cError* only = new cError("Only");
  only->pending = 1;
  only->errorNumber = 4098;
  only->Delete();
  EXPECT_EQ(cError::Head(), nullptr);
  delete only;
  EXPECT_EQ(cError::Head(), nullptr);
}

}  // namespace
