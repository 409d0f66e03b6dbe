// What only the Windows host does: file sharing that the system enforces,
// drive letters that are real drives, UTF-16 names.
#include <windows.h>
// windows.h's DeleteFile macro would rename the host layer's.
#undef DeleteFile
#undef CreateDirectory

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/dos_path.h"
#include "host/host.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost::host {
namespace {

using wirepost::testing::ErrorNumberOf;

class WindowsHostTest : public ::testing::Test {
 protected:
  wirepost::testing::TempDir dir_;
  wirepost::testing::ScopedChdir cd_{dir_.path()};
};

File OpenShared(const std::string& name, Access access) {
  return File::Open(name, access, Sharing::kDenyNone, Disposition::kOpenExisting);
}

TEST_F(WindowsHostTest, DenyNoneFilesAreSharedForReadWriteAndDelete) {
  fixtures::WriteBytes("SFMSG07.PTR", "abcd");
  File ours = OpenShared("SFMSG07.PTR", Access::kReadWrite);
  // The BBS, with its own deny-none handle, reads what we write at once.
  File bbs = OpenShared("SFMSG07.PTR", Access::kReadWrite);
  ours.WriteByteAt(1, 'X');
  bbs.WriteByteAt(3, 'Y');
  std::uint8_t seen[4] = {};
  ASSERT_EQ(bbs.ReadAt(0, seen), 4u);
  EXPECT_EQ(std::string(seen, seen + 4), "aXcY");
  ASSERT_EQ(ours.ReadAt(0, seen), 4u);
  EXPECT_EQ(std::string(seen, seen + 4), "aXcY");
  // Deleting is shared too, but Windows replaces no file that is open: a
  // bulletin a caller's node is showing stays as it was, and the run says so.
  fixtures::WriteBytes("NEW.TMP", "new");
  EXPECT_EQ(ErrorNumberOf([] { RenameReplacing("NEW.TMP", "SFMSG07.PTR"); }), 70);
  EXPECT_EQ(fixtures::ReadBytes("SFMSG07.PTR"), "aXcY");
  ours.Close();
  bbs.Close();
  RenameReplacing("NEW.TMP", "SFMSG07.PTR");
  EXPECT_EQ(fixtures::ReadBytes("SFMSG07.PTR"), "new");
  EXPECT_FALSE(FileExists("NEW.TMP"));
}

TEST_F(WindowsHostTest, FilesHeldWithoutSharingRefuseUsWithPermissionDenied) {
  fixtures::WriteBytes("SFMSG07.IDX", "x");
  // ERRORS.LOG is the one file we open without sharing.
  File held = File::Open("SFMSG07.IDX", Access::kReadWrite, Sharing::kCompatibility,
                         Disposition::kOpenExisting);
  EXPECT_EQ(ErrorNumberOf([] { OpenShared("SFMSG07.IDX", Access::kRead); }), 70);
  EXPECT_EQ(ErrorNumberOf([] { File::OpenSharedReadWrite("SFMSG07.IDX"); }), 70);
  EXPECT_EQ(DeleteFile("SFMSG07.IDX"), 5);
  held.Close();
  EXPECT_NO_THROW(OpenShared("SFMSG07.IDX", Access::kRead));

  // And the other way: a program that wants the file to itself is refused
  // while we hold it deny-none.
  File ours = OpenShared("SFMSG07.IDX", Access::kRead);
  HANDLE exclusive = ::CreateFileW(L"SFMSG07.IDX", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (exclusive != INVALID_HANDLE_VALUE) ::CloseHandle(exclusive);
}

TEST_F(WindowsHostTest, WindowsFailuresBecomeTheirRunTimeErrorNumbers) {
  struct Case {
    const char* what;
    int expected;
    std::function<void()> action;
  } cases[] = {
      // A name Windows itself rejects, and one that is not UTF-8 (a code
      // page 437 byte, as a BBS file may hold).
      {"invalid name", 64, [] { OpenShared("BAD|NAME.DAT", Access::kRead); }},
      {"name not UTF-8", 64, [] { OpenShared("CAF\x82.DAT", Access::kRead); }},
      {"drive that does not exist", 76, [] { OpenShared("Q:\\NOWHERE\\FILE.DAT", Access::kRead); }},
      {"listing a missing directory", 76, [] { ListDirectory("NODIR"); }},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberOf(c.action), c.expected) << c.what;
}

TEST_F(WindowsHostTest, NamesReachWindowsAsUtf16) {
  const std::string name = "R\xC3\xA9sum\xC3\xA9 \xE2\x96\x93.TXT";  // "Résumé ▓.TXT"
  File file = File::Open(name, Access::kWrite, Sharing::kDenyNone, Disposition::kCreateNew);
  file.Write("x");
  file.Close();
  EXPECT_NE(::GetFileAttributesW(L"R\u00e9sum\u00e9 \u2593.TXT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(ListDirectory("."), std::vector<std::string>{name});
}

TEST_F(WindowsHostTest, AnUnmappedDriveIsTheRealDriveAndAMappingStillApplies) {
  EXPECT_EQ(ResolveDosPath("C:\\SF\\MSGS\\SFMSG07.PTR"), "C:\\SF\\MSGS\\SFMSG07.PTR");
  EXPECT_EQ(ResolveDosPath("c:SFNODE.DAT"), "C:\\SFNODE.DAT");
  EXPECT_EQ(ResolveDosPath("\\SF\\SFNODE.DAT"), "\\SF\\SFNODE.DAT");

  // A drive mapped as DOSBox's "mount c" maps it.
  std::filesystem::create_directories("BBS/SF");
  fixtures::WriteBytes("BBS/SF/SFNODE.DAT", "node");
  DriveMap map;
  map.roots['C' - 'A'] = "BBS";
  InstallDriveMap(map);
  std::string resolved = ResolveDosPath("C:\\SF\\SFNODE.DAT");
  InstallDriveMap({});
  EXPECT_EQ(resolved, "BBS\\SF\\SFNODE.DAT");
  EXPECT_EQ(fixtures::ReadBytes(resolved), "node");
}

}  // namespace
}  // namespace wirepost::host
