// The shapes of input whose work must grow in proportion to their size.
//
// Each shape makes a pair of listings whose text grows linearly with its
// size parameter and that drives one path of the program that could turn
// quadratic. romdelta_growth times each shape at two sizes; the tests run
// each at a small size and check its report, so that a shape the bench
// times is one the program reads as intended.
#ifndef ROMDELTA_BENCH_GROWTH_SHAPES_H_
#define ROMDELTA_BENCH_GROWTH_SHAPES_H_

#include <cstddef>
#include <string>

struct GrowthListings {
  std::string oldText, newText;
};

struct GrowthShape {
  const char* name;
  GrowthListings (*make)(size_t size);
  size_t size;    // the smaller size the bench times
  size_t factor;  // the larger size is factor times the smaller
};

extern const GrowthShape kGrowthShapes[];
extern const size_t kGrowthShapeCount;

#endif  // ROMDELTA_BENCH_GROWTH_SHAPES_H_
