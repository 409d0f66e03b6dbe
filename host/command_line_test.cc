/*
 * Checks which arguments are answered with text and which let the program run, and that the
 * build's version has the form users are shown. It calls CommandLineAnswer directly, so nothing is
 * printed.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

namespace wirepost {
namespace {

constexpr std::string_view kUsage = "Usage: wirepost\n";

TEST(CommandLineTest, AnswersHelpAndVersionAndIgnoresTheRest) {
  const std::string version = "wirepost " + std::string(ProgramVersion()) + "\n";
  struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    // No value means that the program runs. "--helpme" and "--HELP" expect it because an argument
    // must match whole and in lower case.
    std::optional<std::string> answer;
  } cases[] = {
      {"no arguments: run", {}, std::nullopt},
      {"an event script's arguments: run", {"/N1", "-x", "--helpme", "help"}, std::nullopt},
      {"--help", {"--help"}, std::string(kUsage)},
      {"--version", {"--version"}, version},
      {"after other arguments", {"/N1", "--version"}, version},
      {"the first of the two wins", {"--version", "--help"}, version},
      {"the first of the two wins, other way", {"--help", "--version"}, std::string(kUsage)},
      {"case matters", {"--HELP", "-V"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineAnswer("wirepost", c.arguments, kUsage), c.answer) << c.name;
  }
}

// Digits and dots only, with at least one dot: 1.01 passes, while a suffix such as 1.01b fails the
// last check.
TEST(CommandLineTest, VersionIsTheBuildsDottedNumber) {
  std::string_view version = ProgramVersion();
  ASSERT_FALSE(version.empty());
  EXPECT_NE(version.find('.'), std::string_view::npos) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string_view::npos) << version;
}

}  // namespace
}  // namespace wirepost
