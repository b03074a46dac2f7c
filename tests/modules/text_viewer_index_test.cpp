#include "modules/text_viewer_index.h"

#include <gtest/gtest.h>

#include <random>

#include "support/test_support.h"

namespace zub {
namespace {

using modules::BuildLineIndex;
using modules::DisplayLine;
using modules::LineIndex;

LineIndex IndexOf(const test::TempDir& dir, const std::string& text, bool wrap,
                  const std::string& search = "", int64_t startPosition = 1) {
  const std::string path = dir.write("text.txt", text);
  auto file = platform::File::Open(test::HostDrives(), path, platform::OpenMode::ReadBinary);
  EXPECT_TRUE(file);
  return BuildLineIndex(*file, startPosition, wrap, search, {});
}

std::vector<int64_t> Lengths(const LineIndex& index) {
  std::vector<int64_t> out;
  for (const DisplayLine& d : index.lines) out.push_back(d.length);
  return out;
}

std::vector<int64_t> Starts(const LineIndex& index) {
  std::vector<int64_t> out;
  for (const DisplayLine& d : index.lines) out.push_back(d.start);
  return out;
}

TEST(TextViewerIndex, WrapCutsAfterTheLastBlankOrAtEighty) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string line;
    std::vector<int64_t> lengths;
  };
  const std::vector<Case> cases = {
      {"no blank: 80, 80, 40", std::string(200, 'x'), {80, 80, 40}},
      {"blank at 76 stays with the first part",
       std::string(75, 'a') + " " + std::string(10, 'b'),
       {76, 10}},
      {"blank in column 80", std::string(79, 'a') + " " + "bc", {80, 2}},
      {"blank in column 81 is not among the first 80", std::string(80, 'a') + " b", {80, 2}},
      {"exactly 80 stays whole", std::string(80, 'a'), {80}},
      {"empty line", "", {0}},
  };
  for (const Case& k : cases) {
    const LineIndex index = IndexOf(dir, k.line + "\r\nnext\r\n", true);
    std::vector<int64_t> want = k.lengths;
    want.push_back(4);
    EXPECT_EQ(Lengths(index), want) << k.name;
    EXPECT_EQ(index.longest, 80) << k.name;
  }
}

TEST(TextViewerIndex, StartsCountEveryByteOfTheLineEnds) {
  test::TempDir dir;
  // Wrapped parts follow each other directly; each line end moves on by its bytes.
  EXPECT_EQ(Starts(IndexOf(dir, std::string(200, 'x') + "\r\nab\r\n", true)),
            (std::vector<int64_t>{1, 81, 161, 203}));
  EXPECT_EQ(Starts(IndexOf(dir, "one\r\ntwo\r\n\r\nfour", false)),
            (std::vector<int64_t>{1, 6, 11, 13}));
  // Lines ending in a lone LF or CR still start where they are.
  EXPECT_EQ(Starts(IndexOf(dir, "one\ntwo\rthree\r\nfour\n", false)),
            (std::vector<int64_t>{1, 5, 9, 16}));
}

TEST(TextViewerIndex, CrLfSplitAcrossReadBlocksIsOneLineEnd) {
  test::TempDir dir;
  // The first line ends with CR as the last byte of the first 256 KiB block.
  const std::string first(256 * 1024 - 1, 'a');
  const LineIndex index = IndexOf(dir, first + "\r\nb\r\n", false);
  EXPECT_EQ(Lengths(index), (std::vector<int64_t>{256 * 1024 - 1, 1}));
  EXPECT_EQ(index.lines[1].start, 256 * 1024 + 2);
  EXPECT_EQ(index.longest, 256 * 1024 - 1);
}

// Random texts of long and short lines with every kind of line end, some runs
// with one kind only, spread over several read blocks: starts and lengths equal
// a byte-by-byte reading.
TEST(TextViewerIndex, RandomLineEndsMatchAByteByByteReading) {
  test::TempDir dir;
  std::mt19937 gen(5);
  for (const std::string ends : {"\r", "\n", "\r\n", "\r\n\r\n\n\r"}) {
    std::string text;
    while (text.size() < 700'000) {
      text.append(gen() % 8 == 0 ? gen() % 3000 : gen() % 40, 'x');
      text += ends[gen() % ends.size()];
      if (gen() % 2 && ends.size() > 1 && text.back() == '\r') text += '\n';
    }
    std::vector<int64_t> starts, lengths;
    for (size_t i = 0; i < text.size();) {
      size_t e = text.find_first_of("\r\n", i);
      if (e == std::string::npos) e = text.size();
      starts.push_back(static_cast<int64_t>(i) + 1);
      lengths.push_back(static_cast<int64_t>(e - i));
      i = e + (text.compare(e, 2, "\r\n") == 0 ? 2 : 1);
    }
    const LineIndex index = IndexOf(dir, text, false);
    EXPECT_EQ(Starts(index), starts) << ends.size();
    EXPECT_EQ(Lengths(index), lengths) << ends.size();
  }
}

TEST(TextViewerIndex, HitsFoldTheLettersAToZOnly) {
  test::TempDir dir;
  const LineIndex index = IndexOf(dir, "Hello WORLD\r\nnothing\r\nworld\r\n", false, "world");
  std::vector<bool> hits;
  for (const DisplayLine& d : index.lines) hits.push_back(d.hit);
  EXPECT_EQ(hits, (std::vector<bool>{true, false, true}));
  // Code page letters beyond A to Z keep their case: "\x8E" is not "\x84".
  EXPECT_FALSE(IndexOf(dir, "\x8E\r\n", false, "\x84").lines[0].hit);
  // A match split over two wrapped parts is a hit of neither.
  const LineIndex wrapped =
      IndexOf(dir, std::string(78, 'x') + "needle" + std::string(10, 'y') + "\r\n", true, "needle");
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_FALSE(wrapped.lines[0].hit);
  EXPECT_FALSE(wrapped.lines[1].hit);
}

TEST(TextViewerIndex, EmptyFileHasNoLines) {
  test::TempDir dir;
  EXPECT_TRUE(IndexOf(dir, "", false).lines.empty());
  EXPECT_TRUE(IndexOf(dir, "", true).lines.empty());
  EXPECT_EQ(Lengths(IndexOf(dir, "\r\n", false)), (std::vector<int64_t>{0}));
}

TEST(TextViewerIndex, StopsAtSixteenThousandDisplayLines) {
  test::TempDir dir;
  std::string text;
  for (int i = 0; i < 16010; ++i) text += "line\r\n";
  EXPECT_EQ(IndexOf(dir, text, false).lines.size(), 16000u);
  // Wrapped parts count: 8000 lines of two parts fill the index.
  std::string wide;
  for (int i = 0; i < 8005; ++i) wide += std::string(100, 'w') + "\r\n";
  const LineIndex index = IndexOf(dir, wide, true);
  ASSERT_EQ(index.lines.size(), 16000u);
  EXPECT_EQ(index.lines.back().length, 20);
}

TEST(TextViewerIndex, StartPositionBeginsTheFirstLine) {
  test::TempDir dir;
  const LineIndex index = IndexOf(dir, "skip\r\nkeep\r\nmore\r\n", false, "", 7);
  EXPECT_EQ(Starts(index), (std::vector<int64_t>{7, 13}));
}

}  // namespace
}  // namespace zub
