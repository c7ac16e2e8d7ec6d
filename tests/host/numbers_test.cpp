#include "host/Numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "host/Random.h"

namespace keystorm {
namespace {

TEST(NumberToText, ShortestDecimalWithoutPointOrExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{100, "100"},   {-200, "-200"},   {0, "0"},           {-0.0, "0"},
               {3500, "3500"}, {80000, "80000"}, {100000, "100000"}, {12345600, "12345600"},
               {0.5, "0.5"},   {-2.25, "-2.25"}};
  for (const auto& c : cases) EXPECT_EQ(number_to_text(c.value), c.text) << c.value;
}

// The same texts from every standard library: the fewest digits after the point that read back,
// whole numbers with all their digits, however large or small.
TEST(NumberToText, FewestDigitsThatReadBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {-123.456, "-123.456"},
      {1e-7, "0.0000001"},
      {1e15 + 0.25, "1000000000000000.2"},
      {4503599627370495.5, "4503599627370495.5"},
      {1e23, "99999999999999991611392"},  // the double nearest 10^23, exactly
      // Powers of two, where the doubles below lie closer than those above: the shortest text
      // that reads back lies above the value, not at the nearest decimal of its length.
      {0x1p-24, "0.00000005960464477539063"},
      {0x1p-44, "0.00000000000005684341886080802"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_to_text(c.value), c.text) << c.value;
  EXPECT_EQ(number_to_text(5e-324), "0." + std::string(323, '0') + "5");
  EXPECT_EQ(number_to_text(1.7976931348623157e308).size(), 309u);
}

TEST(TextToNumber, ReadsSignsAndFractions) {
  // The last row spells no decimal number: 0 on every platform.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"100", 100}, {"-200", -200}, {"+7", 7},     {"0", 0},    {"3.5", 3.5},
               {"10", 10},   {"", 0},        {"x", 0},      {" 42", 42}, {"-0", 0},
               {".5", 0.5},  {"5.", 5},      {"12abc", 12}, {"1e5", 1},  {"0.1", 0.1},
               {"inf", 0},   {"nan", 0},     {"--5", 0},    {"+-5", 0},  {"0x10", 0}};
  for (const auto& c : cases) EXPECT_EQ(text_to_number(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(text_to_number("1" + std::string(400, '0')), 0) << "beyond the largest double";
}

TEST(SpellsNumber, OnlyAWholeTextThatIsOneNumber) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {{"-13100", true}, {"108400", true}, {"0", true},    {"+7", true},
               {"3.5", true},    {".5", true},     {"5.", true},   {"-1000000", true},
               {"", false},      {"-", false},     {".", false},   {"-.", false},
               {" 42", false},   {"42 ", false},   {"1-2", false}, {"1.2.3", false},
               {"MAX", false},   {"鉄人", false},  {"1e5", false}, {"GO!!!!", false},
               {"--1", false},   {"0x10", false},  {"12a", false}, {"PAUSE", false}};
  for (const auto& c : cases) EXPECT_EQ(spells_number(c.text), c.number) << '"' << c.text << '"';
}

TEST(Numbers, EveryReachableScoreRoundTrips) {
  for (double score = -1'000'000; score <= 1'000'000; score += 100) {
    ASSERT_EQ(text_to_number(number_to_text(score)), score);
  }
}

TEST(IntPart, IsFloorAlsoForNegatives) {
  const struct {
    double value, floor;
  } cases[] = {{2.7, 2}, {2, 2}, {0.999999, 0}, {-0.5, -1}, {-2.3, -3}, {-3, -3}};
  for (const auto& c : cases) EXPECT_EQ(int_part(c.value), c.floor) << c.value;
}

TEST(Random, StaysStrictlyBelowOneAtTheGeneratorsLargestValue) {
  Random random;
  random.set_source([] { return std::numeric_limits<std::uint64_t>::max(); });
  const double r = random.next();
  EXPECT_LT(r, 1.0);
  // The largest draw still picks the last entry of a key table, never one past it.
  for (int n : {7, 9, 10}) EXPECT_EQ(int_part(r * n) + 1, n);
  random.set_source([] { return std::uint64_t{0}; });
  EXPECT_EQ(random.next(), 0.0);
}

TEST(Random, DrawsEveryIndexOfATable) {
  Random random;
  random.seed(12345);
  int seen[11] = {};
  for (int i = 0; i < 10000; ++i) {
    const double r = random.next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++seen[static_cast<int>(int_part(r * 10)) + 1];
  }
  for (int k = 1; k <= 10; ++k) EXPECT_GT(seen[k], 800) << k;
}

}  // namespace
}  // namespace keystorm
