// The value blocks of the readers: values stay where they were stored,
// a block asked for ahead (nextBlockBytes) holds every value that fits in
// it, and the blocks after it have the usual size again.
#include "listing/dat/value_blocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Blocks {
  std::vector<std::unique_ptr<char[]>> owned;
  ValueBlocks store;
  Blocks() { store.blocks = &owned; }
};

TEST(ValueBlocks, ABlockAskedForAheadHoldsTheValuesThatFit) {
  Blocks b;
  b.store.nextBlockBytes = 3 * kValueBlockBytes;
  const std::string value(1000, 'v');
  std::vector<std::string_view> views;
  const size_t fitting = 3 * kValueBlockBytes / value.size();
  for (size_t i = 0; i < fitting; ++i) {
    std::string_view view;
    ASSERT_TRUE(storeValue(b.store, value.data(), value.size(), view));
    views.push_back(view);
  }
  EXPECT_EQ(b.owned.size(), 1u);
  EXPECT_EQ(b.store.capacity, 3 * kValueBlockBytes);
  std::string_view next;
  ASSERT_TRUE(storeValue(b.store, value.data(), value.size(), next));
  EXPECT_EQ(b.owned.size(), 2u);
  EXPECT_EQ(b.store.capacity, kValueBlockBytes);  // the usual size again
  views.push_back(next);
  for (std::string_view view : views) EXPECT_EQ(view, value);
}

TEST(ValueBlocks, ASmallSizeAheadStillGivesTheUsualBlock) {
  Blocks b;
  b.store.nextBlockBytes = 10;
  std::string_view view;
  ASSERT_TRUE(storeValue(b.store, "abc", 3, view));
  EXPECT_EQ(view, "abc");
  EXPECT_EQ(b.store.capacity, kValueBlockBytes);
}

TEST(ValueBlocks, AValueLongerThanTheBlockAskedForIsStoredWhole) {
  Blocks b;
  b.store.nextBlockBytes = 2 * kValueBlockBytes;
  const std::string value(3 * kValueBlockBytes, 'w');
  std::string_view view;
  ASSERT_TRUE(storeValue(b.store, value.data(), value.size(), view));
  EXPECT_EQ(view, value);
  EXPECT_EQ(b.store.capacity, value.size());
}

TEST(ValueBlocks, AValueBuiltPieceByPieceMovesWholeIntoTheNextBlock) {
  Blocks b;
  b.store.nextBlockBytes = kValueBlockBytes + 8;
  std::string_view filler;
  const std::string big(kValueBlockBytes, 'f');
  ASSERT_TRUE(storeValue(b.store, big.data(), big.size(), filler));
  openValue(b.store);
  ASSERT_TRUE(appendToValue(b.store, "0123", 4));
  ASSERT_TRUE(appendToValue(b.store, "4567", 4));
  ASSERT_TRUE(appendToValue(b.store, "89", 2));  // past the first block
  EXPECT_EQ(closeValue(b.store), "0123456789");
  EXPECT_EQ(b.owned.size(), 2u);
  EXPECT_EQ(filler, big);
}

}  // namespace
