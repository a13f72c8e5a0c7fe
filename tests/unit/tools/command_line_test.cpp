// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The song tools' shared command line: what is accepted sets the request, and what
// is refused says which option and why, as the user typed it, with status 2.

#include "tools/songtool/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vz::songtool {
namespace {

struct Outcome {
  Parsed parsed;
  std::string error;  // standard error's first line
  std::string extra_seen;
};

// Parses "tool" + args as a tool with a valued extra (-t, --timeline) and a long-only
// valued extra (--volume) would, taking any number of operands.
Outcome Parse(std::vector<std::string> args) {
  const ToolText text = {
      "tool", "FILE...", "summary",
      "loop", "",        {{"timeline", 't', "FILE", "timeline"}, {"volume", 0, "N", "volume"}}};
  args.insert(args.begin(), "tool");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Outcome out;
  ::testing::internal::CaptureStderr();
  out.parsed = ParseCommandLine(
      static_cast<int>(args.size()), argv.data(), text,
      [&](size_t index, const char* value) {
        out.extra_seen += std::to_string(index) + "=" + value + ";";
        return std::string();
      },
      1, 100);
  const std::string error = ::testing::internal::GetCapturedStderr();
  out.error = error.substr(0, error.find('\n'));
  return out;
}

TEST(CommandLineTest, RefusalsNameTheOptionAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--quiet=1", "a.xm"}, "tool: option --quiet takes no value, not '1'"},
      {{"--verb=yes", "a.xm"}, "tool: option --verbose takes no value, not 'yes'"},
      {{"--loop=", "a.xm"}, "tool: option --loop takes no value, not ''"},
      {{"-q1", "a.xm"}, "tool: option -q takes no value, not '1'"},
      {{"-v50", "a.xm"}, "tool: option -v takes no value, not '50'"},
      {{"-lq=1", "a.xm"}, "tool: option -q takes no value, not '1'"},
      {{"--s=1", "a.xm"}, "tool: option --s is ambiguous: --seconds, --strict"},
      {{"--bogus=1", "a.xm"}, "tool: unknown option --bogus"},
      {{"-Z", "a.xm"}, "tool: unknown option -Z"},
      {{"-lZq", "a.xm"}, "tool: unknown option -Z"},
      {{"--seconds=5", "-Z", "a.xm"}, "tool: unknown option -Z"},
      {{"-5", "a.xm"}, "tool: unknown option -5"},
      {{"a.xm", "--seconds"}, "tool: option --seconds needs a value"},
      {{"a.xm", "-t"}, "tool: option -t needs a value"},
      {{"-q", "-v", "a.xm"}, "tool: --quiet and --verbose cannot be used together"},
  };
  for (const Case& c : cases) {
    const Outcome out = Parse(c.args);
    EXPECT_FALSE(out.parsed.proceed) << c.args[0];
    EXPECT_EQ(out.parsed.status, 2) << c.args[0];
    EXPECT_EQ(out.error, c.error) << c.args[0];
  }
}

TEST(CommandLineTest, VerboseIsMinusVAndValuesStillAttachToTheOptionsThatTakeThem) {
  Outcome out = Parse({"-v", "a.xm", "-ls1.5", "-tline.txt", "--volume=50", "b.xm"});
  ASSERT_TRUE(out.parsed.proceed) << out.error;
  EXPECT_TRUE(out.parsed.request.verbose);
  EXPECT_FALSE(out.parsed.request.quiet);
  EXPECT_TRUE(out.parsed.request.loop);
  EXPECT_EQ(out.parsed.request.frames, 72000);
  EXPECT_EQ(out.extra_seen, "0=line.txt;1=50;");
  EXPECT_EQ(out.parsed.operands, (std::vector<std::string>{"a.xm", "b.xm"}));

  out = Parse({"--verbose", "-q5", "a.xm"});  // -q5 is no value here: -q takes none
  EXPECT_FALSE(out.parsed.proceed);
  out = Parse({"--verbose", "--", "-q5"});
  ASSERT_TRUE(out.parsed.proceed) << out.error;
  EXPECT_EQ(out.parsed.operands, (std::vector<std::string>{"-q5"}));
}

}  // namespace
}  // namespace vz::songtool
