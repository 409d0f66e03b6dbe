/*
 * Checks how the lines of WIREPOST.INI become Settings and how bad ones are refused. The parsing
 * tests hand their lines straight to ParseSettings and need no file; the last test goes through
 * LoadSettings, which reads the file from the current directory and also installs the drive map.
 * The SettingsReader argument decides whether [Internet] and [Aliases] count: left out, their
 * contents are ignored, even when wrong. A refused line raises FatalError with a fixed message and
 * a detail that gives the line number. The installed drive map outlives the Settings it came from,
 * so the test that sets it must also clear it.
 */
#include "host/settings.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/fatal_error.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

// Blanks around the section name, the key and the value are dropped, while those inside a value
// stay, so a path may contain them. A key of either case selects the same slot: "d" fills
// roots['D' - 'A'], which is index 3.
TEST(SettingsTest, ReadsDrivesInTheUsualIniForm) {
  // The first comment line holds a colon and text like a mount command, and stands before any
  // section: it must be skipped whole, not refused as a key outside a section.
  Settings s = ParseSettings({"; DOSBox: mount c /srv/bbs", "# another comment", "",
                              "  [ drives ]  ", "C = /srv/bbs/c", "d=relative/dir",
                              "E =  /with blanks/in it  "});
  EXPECT_EQ(s.drives.roots['C' - 'A'], "/srv/bbs/c");
  EXPECT_EQ(s.drives.roots['D' - 'A'], "relative/dir");
  EXPECT_EQ(s.drives.roots['E' - 'A'], "/with blanks/in it");
  // A drive that is not given has no value at all, which differs from one with an empty path.
  EXPECT_FALSE(s.drives.roots['F' - 'A'].has_value());
  EXPECT_TRUE(ParseSettings({}).drives.Empty());
}

// Key names and section names match in any case, as "faxservicedomain" and "[Gateway]" show, and
// so do the fixed words among the values, such as "Lower" and "Yes". Settings that are not given
// keep the defaults that an empty file yields.
TEST(SettingsTest, GatewaySettingsHaveTheirDefaultsAndCanBeChanged) {
  Settings defaults = ParseSettings({});
  EXPECT_EQ(defaults.gateway.faxServiceDomain, "tpc.int");
  EXPECT_EQ(defaults.gateway.newsGatewayDomain, "@news-gateway.invalid");
  EXPECT_FALSE(defaults.gateway.lowerCaseNetmailNames);
  Settings s = ParseSettings({"[gateway]", "faxservicedomain = fax.example.org",
                              "NewsGatewayDomain = @news.example.org", "NetmailNameCase = Lower"});
  EXPECT_EQ(s.gateway.faxServiceDomain, "fax.example.org");
  EXPECT_EQ(s.gateway.newsGatewayDomain, "@news.example.org");
  EXPECT_TRUE(s.gateway.lowerCaseNetmailNames);

  EXPECT_EQ(defaults.gateway.firstMessageNumber, 1u);
  EXPECT_FALSE(defaults.gateway.msgidKludge || defaults.gateway.tzutcKludge ||
               defaults.gateway.chrsKludge || defaults.gateway.pointGateway);
  EXPECT_EQ(defaults.gateway.exportSemaphore, "");
  // The kludge list takes commas and runs of blanks as separators and its order does not matter. A
  // kludge that is not named stays off, here TZUTC.
  Settings more = ParseSettings({"[Gateway]", "FirstMessageNumber = 2", "Kludges = chrs,  msgid",
                                 "PointGateway = Yes", "ExportSemaphore = C:\\FD\\BINKD.NOW"});
  EXPECT_EQ(more.gateway.firstMessageNumber, 2u);
  EXPECT_TRUE(more.gateway.msgidKludge);
  EXPECT_FALSE(more.gateway.tzutcKludge);
  EXPECT_TRUE(more.gateway.chrsKludge);
  EXPECT_TRUE(more.gateway.pointGateway);
  EXPECT_EQ(more.gateway.exportSemaphore, "C:\\FD\\BINKD.NOW");
}

TEST(SettingsTest, EveryBadLineIsAConfigurationErrorNamingTheLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string detailPart;
  } cases[] = {
      {{"[Drives]", "C /srv"}, "line 2: expected \"key = value\": C /srv"},
      {{"C = /srv"}, "line 1: a key outside any section"},
      {{"[Printers]"}, "line 1: unknown section: [Printers]"},
      {{"[Drives"}, "line 1: a section line must end"},
      {{"[Drives]", "CD = /srv"}, "line 2: a drive key is one letter"},
      {{"[Drives]", "1 = /srv"}, "line 2: a drive key is one letter"},
      {{"[Drives]", "C ="}, "line 2: the value is missing"},
      {{"[Drives]", "= /srv"}, "line 2: the key is missing"},
      {{"[Drives]", "C = /a", "", "c = /b"}, "line 4: this key is given twice"},
      {{"[Gateway]", "FaxDomain = x"}, "line 2: unknown key: FaxDomain = x"},
      {{"[Gateway]", "NewsGatewayDomain = news.example"}, "line 2: the news gateway domain begins"},
      {{"[Gateway]", "NetmailNameCase = mixed"}, "line 2: NetmailNameCase is upper or lower"},
      {{"[Gateway]", "FirstMessageNumber = 0"}, "line 2: FirstMessageNumber is a number"},
      {{"[Gateway]", "FirstMessageNumber = two"}, "line 2: FirstMessageNumber is a number"},
      {{"[Gateway]", "FirstMessageNumber = 9999999999"}, "line 2: FirstMessageNumber is a number"},
      {{"[Gateway]", "Kludges = MSGID PID"}, "line 2: Kludges are MSGID, TZUTC and CHRS"},
      {{"[Gateway]", "PointGateway = maybe"}, "line 2: PointGateway is yes or no"},
  };
  for (const Case& c : cases) {
    try {
      ParseSettings(c.lines);
      // Reached when nothing was thrown. ADD_FAILURE records the failure without leaving the test,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.detailPart;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.kind(), FatalError::Kind::kConfig);
      EXPECT_EQ(e.message(), "Bad line in WIREPOST.INI");
      // The file name is put before the expected part, so the line number must follow it directly.
      // Searching instead of comparing leaves the rest of the detail free to change.
      EXPECT_NE(e.detail().find("WIREPOST.INI " + c.detailPart), std::string::npos)
          << e.detail();
    }
  }
}

// These two sections are read for kInternetGateway, so the tests of their values must pass that
// reader.
TEST(SettingsTest, InternetSettingsAndAliasesForTheInternetGateway) {
  const std::vector<std::string> lines = {
      "[Internet]", "Domain = bbs.example.org", "Sendmail = /usr/bin/msmtp  -t  --read-envelope-from",
      "Sysop = Mike Waters", "KeepSent = Yes", "Inbound = C:\\FD\\INBOUND", "PacketPassword = secret",
      "MaxMessageSize = 2M", "MaxTextSize = 16KB", "[Aliases]", "jdoe = John Doe"};
  Settings s = ParseSettings(lines, SettingsReader::kInternetGateway);
  EXPECT_EQ(s.internet.domain, "bbs.example.org");
  // The command is split at blanks into arguments. Two blanks in a row separate just once: an
  // empty argument between them would be handed on to the mail program.
  EXPECT_EQ(s.internet.sendmail, (std::vector<std::string>{"/usr/bin/msmtp", "-t", "--read-envelope-from"}));
  EXPECT_EQ(s.internet.sysop, "Mike Waters");
  EXPECT_TRUE(s.internet.keepSent);
  EXPECT_EQ(s.internet.inbound, "C:\\FD\\INBOUND");
  EXPECT_EQ(s.internet.netmail, "");
  EXPECT_EQ(s.internet.packetPassword, "secret");
  // Size suffixes count in powers of 1024, with or without the B: 2M is 2097152 bytes and 16KB is
  // 16384.
  EXPECT_EQ(s.internet.maxMessageSize, 2u * 1024 * 1024);
  EXPECT_EQ(s.internet.maxTextSize, 16u * 1024);
  // The alias key is stored in upper case, so a lookup must use upper case as well; the name it
  // stands for keeps its own case.
  EXPECT_EQ(s.aliases, (std::map<std::string, std::string>{{"JDOE", "John Doe"}}));

  // Domain has no default, so an empty one means that none was configured.
  InternetSettings defaults = ParseSettings({}, SettingsReader::kInternetGateway).internet;
  EXPECT_EQ(defaults.domain, "");
  EXPECT_EQ(defaults.sendmail, (std::vector<std::string>{"/usr/sbin/sendmail", "-oi"}));
  EXPECT_EQ(defaults.sysop, "Sysop");
  EXPECT_FALSE(defaults.keepSent);
  EXPECT_EQ(defaults.maxMessageSize, 10u * 1024 * 1024);
  EXPECT_EQ(defaults.maxTextSize, 32u * 1024);

  // The DOS programs share the file and leave these sections alone, even
  // with values that the Internet gateway refuses.
  std::vector<std::string> bad = {"[Internet]", "Domain = not a domain", "Colour = blue", "[Aliases]",
                                  "x = " + std::string(40, 'n')};
  EXPECT_NO_THROW(ParseSettings(bad));
  // The same lines must fail here, or the check before this one would prove nothing.
  EXPECT_THROW(ParseSettings(bad, SettingsReader::kInternetGateway), FatalError);
}

TEST(SettingsTest, BadInternetValuesNameTheirLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string detailPart;
  } cases[] = {
      {{"[Internet]", "Domain = bbs..example.org"}, "line 2: Domain is a domain name"},
      {{"[Internet]", "Domain = -bbs.example.org"}, "line 2: Domain is a domain name"},
      {{"[Internet]", "Domain = bbs example.org"}, "line 2: Domain is a domain name"},
      {{"[Internet]", "Sysop = " + std::string(36, 's')}, "line 2: Sysop is a BBS name"},
      {{"[Internet]", "KeepSent = always"}, "line 2: KeepSent is yes or no"},
      {{"[Internet]", "PacketPassword = ninechars"}, "line 2: PacketPassword has up to 8"},
      {{"[Internet]", "MaxMessageSize = 10 GB"}, "line 2: a size is a number of bytes"},
      {{"[Internet]", "MaxTextSize = 0"}, "line 2: a size is a number of bytes"},
      {{"[Internet]", "Inbound = C:\\IN", "Netmail = C:\\NM"}, "line 3: give Inbound or Netmail, not both"},
      {{"[Internet]", "Relay = smtp.example.org"}, "line 2: unknown key"},
      {{"[Aliases]", "jdoe = " + std::string(36, 'n')}, "line 2: an alias is a BBS name"},
      {{"[Aliases]", "jdoe = John", "JDoe = Jane"}, "line 3: this key is given twice"},
  };
  for (const Case& c : cases) {
    try {
      ParseSettings(c.lines, SettingsReader::kInternetGateway);
      ADD_FAILURE() << "accepted: " << c.detailPart;
    } catch (const FatalError& e) {
      EXPECT_EQ(e.message(), "Bad line in WIREPOST.INI");
      EXPECT_NE(e.detail().find("WIREPOST.INI " + c.detailPart), std::string::npos) << e.detail();
    }
  }
}

// LoadSettings both returns the settings and replaces the drive map that host::InstalledDriveMap()
// gives, so the steps here build on each other and their order matters.
TEST(SettingsTest, LoadingInstallsTheDriveMapAndAMissingFileChangesNothing) {
  testing::TempDir dir;
  // cd needs the path of dir, and as the later local it is destroyed first.
  testing::ScopedChdir cd(dir.path());
  EXPECT_TRUE(LoadSettings().drives.Empty());
  EXPECT_TRUE(host::InstalledDriveMap().Empty());
  fixtures::WriteTextFile("wirepost.ini", {"[Drives]", "C = .."});  // found under any case
  LoadSettings();
  // The root is kept as written: ".." is not turned into a full path when it is installed.
  EXPECT_EQ(host::InstalledDriveMap().roots['C' - 'A'], "..");
  // Windows Notepad starts the file with a byte-order mark.
  fixtures::WriteTextFile("wirepost.ini", {"\xEF\xBB\xBF[Drives]", "C = ."});
  // The second load must replace the first map. If the byte-order mark were taken as part of the
  // section line, "[Drives]" would not be recognised and the load would fail.
  LoadSettings();
  EXPECT_EQ(host::InstalledDriveMap().roots['C' - 'A'], ".");
  // Puts the empty map back, since the installed one would stay in force for tests that run later
  // in this process.
  host::InstallDriveMap({});
}

}  // namespace
}  // namespace wirepost
