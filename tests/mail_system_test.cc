// The mail test harness against the real programs: a private Postfix that
// relays to its sink and hands one domain to a delivery program, and the
// Python checker that reads what arrives. The gateway's own end-to-end
// tests stand on these.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/mailcheck.h"
#include "testing/postfix.h"
#include "testing/run_command.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

::testing::AssertionResult Holds(const std::string& text, const std::string& part) {
  // An empty part is found in any text, so it passes. On failure the whole text is printed, which
  // puts a complete log or header in the test's output.
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << part << "\" is not in:\n" << text;
}

// A message that Postfix has no reason to change: every header it would
// add is there, and a line of a lone dot that only -oi lets through.
constexpr char kPlainMessage[] =
    "From: Mike Waters <Mike.Waters@bbs.test>\n"
    "To: Joe <joe@example.test>, ann@example.test\n"
    "Subject: Harness\n"
    "Date: Tue, 01 Jul 2025 14:30:00 +0200\n"
    "Message-ID: <harness.1@bbs.test>\n"
    "\n"
    "First line\n"
    ".\n"
    "Last line\n";

TEST(MailSystemTest, SendmailRelaysToTheSinkWithTheEnvelopeAndStopLeavesNothingListening) {
  WIREPOST_REQUIRE_POSTFIX();
  testing::TempDir dir;
  // Declared after dir, so it is destroyed first, while the directory it was started in still
  // exists.
  testing::PrivatePostfix postfix;
  postfix.Start(dir.path() / "postfix");
  fixtures::WriteBytes(dir.path() / "message", kPlainMessage);

  // The options added here do not include -oi, so the command from SendmailCommand() has to carry
  // it; without it sendmail would take the lone dot in kPlainMessage as the end of input and drop
  // "Last line". -f sets the envelope sender apart from the From header, and "--" ends the options
  // before the recipients.
  std::vector<std::string> sendmail = postfix.SendmailCommand();
  sendmail.insert(sendmail.end(), {"-f", "Mike.Waters@bbs.test", "--", "joe@example.test", "ann@example.test"});
  testing::CommandResult submitted = testing::RunCommand(sendmail, dir.path(), dir.path() / "message");
  ASSERT_EQ(submitted.status, 0) << submitted.stderrText;

  // Both recipients are in one domain, so they travel as two recipients of a single message. The
  // count is asserted before arrived[0] is used.
  std::vector<fs::path> arrived = postfix.WaitForSinkMessages(1);
  ASSERT_EQ(arrived.size(), 1u);
  testing::SinkMessage message = testing::ReadSinkMessage(arrived[0]);
  EXPECT_EQ(message.sender, "Mike.Waters@bbs.test");
  // Postfix sorts a message's recipients.
  EXPECT_EQ(message.recipients, (Strings{"ann@example.test", "joe@example.test"}));
  EXPECT_TRUE(Holds(message.sinkLines, "by smtp-sink"));
  ASSERT_EQ(message.postfixReceived.size(), 1u) << message.message;
  // Postfix notes the submitting user's id in this header, so the expectation holds only when the
  // test runs as root.
  EXPECT_TRUE(Holds(message.postfixReceived[0], "(Postfix, from userid 0)"));
  // The trace headers are held in fields of their own, which lets the rest be compared with the
  // submitted bytes exactly, the lone dot included.
  EXPECT_EQ(message.message, kPlainMessage);

  // Both ports are taken while the servers run, so the checks after Stop() ask the stopped object
  // for nothing.
  const int smtpPort = postfix.SmtpPort();
  const int sinkPort = postfix.SinkPort();
  postfix.Stop();
  EXPECT_FALSE(testing::AcceptsConnections(smtpPort));
  EXPECT_FALSE(testing::AcceptsConnections(sinkPort));
}

struct Delivery {
  std::vector<std::string> args;  // the working directory first
  std::string message;
};

// Reads every finished record in dir. Directory iteration has no defined order, so callers must
// not take the first element for the first attempt.
std::vector<Delivery> Deliveries(const fs::path& dir) {
  std::vector<Delivery> deliveries;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // The directory also holds the exit-status file, which is no record.
    if (entry.path().filename().string().rfind("delivery.", 0) != 0 || entry.path().extension() == ".tmp") continue;
    std::string record = fixtures::ReadBytes(entry.path());
    // A record is one argument a line, an empty line, then the message. For "/d\na\n\nHi" end is
    // 4: the loop takes "/d" at 0 and "a" at 3, stops at 5, and the message starts at 6. The
    // message may hold empty lines of its own, since only the first one counts.
    std::size_t end = record.find("\n\n");
    Delivery delivery;
    for (std::size_t at = 0; at < end; at = record.find('\n', at) + 1) {
      delivery.args.push_back(record.substr(at, record.find('\n', at) - at));
    }
    delivery.message = record.substr(end + 2);
    deliveries.push_back(delivery);
  }
  return deliveries;
}

TEST(MailSystemTest, MailOverSmtpForThePipeDomainReachesTheProgramWhoseStatusDecidesDelivery) {
  WIREPOST_REQUIRE_POSTFIX();
  WIREPOST_REQUIRE_MAILCHECK();
  testing::TempDir dir;
  const fs::path deliveries = dir.path() / "deliveries";
  fs::create_directory(deliveries);
  // Sets the status of the first attempt, so it has to be in place before any mail is sent.
  fixtures::WriteBytes(deliveries / "exit-status", "75\n");
  // Postfix refuses to run a pipe command as root, so the directory and the program have to be
  // usable by another user.
  testing::GiveToPipeUser(deliveries);
  const fs::path recorder = testing::CopyForPipeUser(DELIVERY_RECORDER_EXE, dir.path() / "bin");
  testing::PrivatePostfix postfix;
  postfix.Start(dir.path() / "postfix",
                {.pipeDomain = "bbs.test",
                 .pipeArgv = {recorder.string(), deliveries.string(), "${recipient}", "${sender}"},
                 .pipeDirectory = deliveries});

  fixtures::WriteBytes(dir.path() / "reply",
                       "From: Replier <replier@example.test>\n"
                       "To: Mike.Waters@bbs.test\n"
                       "Subject: Re: Harness\n"
                       "\n"
                       "Got it.\n");
  testing::CommandResult sent =
      testing::MailcheckSmtpSend(postfix.SmtpPort(), "replier@example.test", "Mike.Waters@bbs.test", dir.path() / "reply");
  ASSERT_EQ(sent.status, 0) << sent.stderrText;

  // 75 from the program: Postfix keeps the message and tries again later.
  postfix.WaitForMailLog("relay=wiregate, ");
  // Postfix logs relay= and status= for a delivery on one line, so once the wait above has seen
  // the relay, the status can be read without another wait.
  EXPECT_TRUE(Holds(postfix.MailLog(), "status=deferred"));
  EXPECT_TRUE(Holds(postfix.QueueListing(), "Mike.Waters@bbs.test"));

  // The new status must be written before the flush, or the retry would be deferred again.
  fixtures::WriteBytes(deliveries / "exit-status", "0\n");
  postfix.Flush();
  postfix.WaitForMailLog("status=sent (delivered via wiregate service)");
  EXPECT_TRUE(Holds(postfix.QueueListing(), "Mail queue is empty"));

  std::vector<Delivery> made = Deliveries(deliveries);
  // The deferred attempt left a record too: one for status 75 and one for status 0. Both must
  // carry the same arguments and message.
  ASSERT_EQ(made.size(), 2u);
  for (const Delivery& delivery : made) {
    EXPECT_EQ(delivery.args, (Strings{deliveries.string(), "Mike.Waters@bbs.test", "replier@example.test"}));
    // The reply file has no such header; it is made from the envelope sender.
    EXPECT_TRUE(Holds(delivery.message, "Return-Path: <replier@example.test>\n"));
    EXPECT_TRUE(Holds(delivery.message, "Subject: Re: Harness\n"));
    EXPECT_TRUE(Holds(delivery.message, "\n\nGot it.\n"));
  }
  // Mail for the pipe domain must not be relayed as well.
  EXPECT_TRUE(postfix.SinkMessages().empty());
}

TEST(MailSystemTest, SmtpSendTellsAcceptedFromRefusedForNowFromRefused) {
  WIREPOST_REQUIRE_POSTFIX();
  WIREPOST_REQUIRE_MAILCHECK();
  struct Case {
    const char* what;
    testing::PostfixOptions options;
    bool toSink;  // else to Postfix, which relays to the sink
    int status;
    const char* answer;
  };
  // smtp-sink's -r refuses the named command with a 4xx answer and -f with a 5xx one; the sender
  // turns these into 75 and 1. The last case needs Postfix itself, whose limit of 100 bytes
  // kPlainMessage passes within its first three headers (41 + 45 + 17 = 103).
  const Case cases[] = {
      {"accepted", {}, true, 0, "250 "},
      {"recipient refused for now", {.sinkOptions = {"-r", "RCPT"}}, true, 75, "450 "},
      {"recipient refused", {.sinkOptions = {"-f", "RCPT"}}, true, 1, "500 "},
      {"too large for Postfix", {.mainCf = {"message_size_limit = 100"}}, false, 1, "552 "},
  };
  // The options are given at Start(), so each case runs a Postfix of its own in a new directory.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::PrivatePostfix postfix;
    postfix.Start(dir.path() / "postfix", c.options);
    fixtures::WriteBytes(dir.path() / "message", kPlainMessage);
    testing::CommandResult sent =
        testing::MailcheckSmtpSend(c.toSink ? postfix.SinkPort() : postfix.SmtpPort(), "a@example.test",
                                   "b@example.test", dir.path() / "message");
    EXPECT_EQ(sent.status, c.status) << sent.stderrText;
    EXPECT_TRUE(Holds(sent.stderrText, c.answer));
  }
}

TEST(MailSystemTest, MailcheckDecodesAnEncodedSubjectAndAQuotedPrintableBody) {
  WIREPOST_REQUIRE_MAILCHECK();
  testing::TempDir dir;
  // In an encoded header "_" stands for a blank and =C3=BC for the two UTF-8 bytes of "ü". The
  // Date header is folded over two lines, and the "=" ending the body's first line is a soft
  // break, which joins it to " break.".
  fixtures::WriteBytes(dir.path() / "message",
                       "From: =?UTF-8?Q?J=C3=B6rg_M=C3=BCller?= <joerg@example.test>\r\n"
                       "To: Mike Waters <Mike.Waters@bbs.test>, sysop@bbs.test\r\n"
                       "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\r\n"
                       "Date: Tue, 1 Jul 2025\r\n 14:30:00 +0200\r\n"
                       "MIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                       "Content-Transfer-Encoding: quoted-printable\r\n"
                       "\r\n"
                       "Sch=C3=B6ne Gr=C3=BC=C3=9Fe, a back\\slash and a soft=\r\n"
                       " break.\r\n"
                       "Second line\r\n");
  testing::MailcheckReport report = testing::MailcheckParse(dir.path() / "message");
  EXPECT_EQ(report.Field("from_name"), "Jörg Müller");
  EXPECT_EQ(report.Field("from_addr"), "joerg@example.test");
  EXPECT_EQ(report.Field("to_addrs"), "Mike.Waters@bbs.test,sysop@bbs.test");
  EXPECT_EQ(report.Field("subject"), "Grüße aus Köln");
  EXPECT_EQ(report.Field("date"), "Tue, 1 Jul 2025 14:30:00 +0200");
  // 14:30 at +0200 is 12:30 UTC.
  EXPECT_EQ(report.Field("date_utc"), "2025-07-01T12:30:00+00:00");
  // A header that is absent reads as an empty field.
  EXPECT_EQ(report.Field("message_id"), "");
  EXPECT_EQ(report.Field("charset"), "utf-8");
  EXPECT_EQ(report.Field("transfer_encoding"), "quoted-printable");
  // The CRLF line ends of the file come out as plain LF.
  EXPECT_EQ(report.Field("body"), "Schöne Grüße, a back\\slash and a soft break.\nSecond line\n");
  EXPECT_EQ(report.Field("defects"), "");
  EXPECT_EQ(report.Field("header_count"), "7");
  EXPECT_EQ(report.headers, (Strings{"From", "To", "Subject", "Date", "MIME-Version", "Content-Type",
                                          "Content-Transfer-Encoding"}));
}

TEST(MailSystemTest, MailcheckReportsWhatItCouldNotRead) {
  WIREPOST_REQUIRE_MAILCHECK();
  testing::TempDir dir;
  fixtures::WriteBytes(dir.path() / "message",
                       "From: <>\n"
                       "Date: the day after tomorrow\n"
                       "Subject a colon short\n"
                       "\n"
                       "text\n");
  testing::MailcheckReport report = testing::MailcheckParse(dir.path() / "message");
  // A date that cannot be parsed gives an empty field, and the report is still made.
  EXPECT_EQ(report.Field("date_utc"), "");
  // The third line has no colon, so the parser ends the headers there, before the empty line. That
  // is the first defect, and why Subject is not among the headers below. The other two name the
  // header they were found in.
  EXPECT_EQ(report.Field("defects"),
            "MissingHeaderBodySeparatorDefect,From:InvalidHeaderDefect,Date:InvalidDateDefect");
  EXPECT_EQ(report.headers, (Strings{"From", "Date"}));
}

}  // namespace
}  // namespace wirepost
