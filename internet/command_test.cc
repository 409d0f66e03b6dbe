/*
 * Feeds lists of words to ParseWiregateCommand and compares the struct it returns, so no mail,
 * gateway directory or standard input is needed. The first test holds command lines that must be
 * accepted, the second a table of those that must come back as kWrong with a reason and the right
 * receiving flag.
 */
#include "internet/command.h"

#include <gtest/gtest.h>

namespace wirepost {
namespace {

using Action = WiregateCommand::Action;

TEST(WiregateCommandTest, EveryOptionTakesTheNextWordWhateverItIs) {
  WiregateCommand c = ParseWiregateCommand({"-C", "/srv/bbs/c/WIREPOST", "receive", "--recipient",
                                            "mike.waters@bbs.example.org", "--sender", "--help"});
  EXPECT_EQ(c.action, Action::kReceive);
  EXPECT_EQ(c.directory, "/srv/bbs/c/WIREPOST");
  EXPECT_EQ(c.recipient, "mike.waters@bbs.example.org");
  EXPECT_EQ(c.sender, "--help");  // a sender, not a request for help
  // An empty word is still a value. In the table below "--recipient" has no word after it at all,
  // and that line is wrong.
  EXPECT_EQ(ParseWiregateCommand({"receive", "--sender", ""}).action, Action::kReceive);  // a bounce
  WiregateCommand m = ParseWiregateCommand({"receive", "--maildir", "/home/bbs/Maildir", "--delete"});
  EXPECT_EQ(m.maildir, "/home/bbs/Maildir");
  EXPECT_TRUE(m.deleteDelivered);
  EXPECT_EQ(ParseWiregateCommand({"send"}).action, Action::kSend);
  EXPECT_EQ(ParseWiregateCommand({"--help"}).action, Action::kHelp);
  // The first word decides: the "send" after it neither runs nor makes the line wrong.
  EXPECT_EQ(ParseWiregateCommand({"--version", "send"}).action, Action::kVersion);
}

TEST(WiregateCommandTest, WrongCommandLinesSayWhyAndWhetherMailIsAtStake) {
  struct Case {
    std::vector<std::string> arguments;
    std::string why;
    // True in the rows whose command word is receive, whatever else is wrong with them; false for
    // send, an unknown command or none.
    bool receiving;
  } cases[] = {
      {{}, "no command", false},
      {{"-C"}, "-C needs a directory", false},
      {{"fetch"}, "unknown command: fetch", false},
      {{"send", "now"}, "send takes no arguments", false},
      {{"send", "--help"}, "send takes no arguments", false},
      {{"receive", "--recipient"}, "--recipient needs a value", true},
      {{"receive", "-f", "x"}, "unknown option: -f", true},
      {{"receive", "--delete"}, "--delete goes with --maildir", true},
      {{"receive", "--maildir", "M", "--sender", "s"}, "--maildir takes each mail's own", true},
  };
  for (const Case& c : cases) {
    WiregateCommand w = ParseWiregateCommand(c.arguments);
    EXPECT_EQ(w.action, Action::kWrong) << c.why;
    // A substring is enough, so the message may say more than the row does. An empty message
    // fails, since no row's why is empty.
    EXPECT_NE(w.wrong.find(c.why), std::string::npos) << w.wrong;
    EXPECT_EQ(w.receiving, c.receiving) << c.why;
  }
}

}  // namespace
}  // namespace wirepost
