// The Spitfire message base, as far as the gateway uses it. Spitfire owns
// these files and may be running on other nodes: they are opened deny-none,
// no lock is taken, and the gateway changes single bytes in place, never a
// record. Every byte not named here is neither read nor written.
//
// SFNODE.DAT (in the Spitfire directory)
//   105   1     L, length of the message directory path
//   106   L     the path (a DOS path, e.g. C:\SF\MSGS\)
//
// SFMSGnn.PTR: HeaderRecords of 256 bytes, record i at 256*i, no file header.
//   0     1+n   dateTime   "MM-DD-YY HH:MM:SS"        (length byte, then n bytes;
//   18    1+n   fromName                               the bytes after the n-th
//   49    1+n   toName     rewritten in place inbound   are undefined)
//   111   1+n   subject    byte 112 is tested without its length
//   153   1     sentFlag   0 until exported; the gateway writes 1
//   158   1     secondFlag the gateway writes 1 when setSecondFlag
//   160   2     firstBlock first TextBlock, unsigned 16-bit LE
//   162   2     blockCount number of TextBlocks, unsigned 16-bit LE
//
// SFMSGnn.DAT: TextBlocks of 128 bytes, block k at 128*k. Byte 0 is the count
// c of text bytes (0-127), bytes 1..c the text; byte 1 in the text is a line
// break. A message's text is its blocks' text bytes run together.
//
// SFMSGnn.IDX: IndexEntries of 16 bytes parallel to the records.
//   4     4     nameKey    32-bit LE key of the record's toName
#ifndef WIREPOST_GATEWAY_MESSAGE_BASE_H_
#define WIREPOST_GATEWAY_MESSAGE_BASE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace wirepost {

inline constexpr std::uint64_t kMessagePathLengthOffset = 105;
inline constexpr std::uint64_t kMessagePathOffset = 106;

inline constexpr std::uint64_t kHeaderRecordSize = 256;
inline constexpr std::size_t kDateTimeOffset = 0;
inline constexpr std::size_t kFromNameOffset = 18;
inline constexpr std::size_t kToNameOffset = 49;
inline constexpr std::size_t kSubjectOffset = 111;
inline constexpr std::size_t kSentFlagOffset = 153;
inline constexpr std::size_t kSecondFlagOffset = 158;
inline constexpr std::size_t kFirstBlockOffset = 160;
inline constexpr std::size_t kBlockCountOffset = 162;

inline constexpr std::uint64_t kTextBlockSize = 128;
inline constexpr std::uint8_t kMaxBlockText = 127;
inline constexpr char kSpitfireLineBreak = 1;

inline constexpr std::uint64_t kIndexEntrySize = 16;
inline constexpr std::uint64_t kNameKeyOffset = 4;

// The message directory stored in SFNODE.DAT of spitfireDir, without one
// trailing "\". A missing SFNODE.DAT is error 53 and one too short to hold
// its path is error 62: either would otherwise send the scan to an empty
// conference in the wrong directory and report success.
std::string FindMessageDirectory(std::string_view spitfireDir);

// The three files of one conference.
struct MessageBase {
  std::string directory;   // the message directory, without a trailing "\"
  std::string conference;  // "07", "12", "123"
  std::string HeaderFileName() const { return FileName(".PTR"); }
  std::string TextFileName() const { return FileName(".DAT"); }
  std::string IndexFileName() const { return FileName(".IDX"); }

 private:
  std::string FileName(std::string_view extension) const;
};

// The conference's header file, open for the whole scan. Reads come from a
// window of whole records read in one go, so a scan costs a read per window,
// not per byte; writes go to the file at once, a byte at a time, and into the
// window. Bytes beyond the end of the file read as 0.
class HeaderFile {
 public:
  // Opens shared for reading and writing; a missing file is created empty.
  explicit HeaderFile(std::string_view dosName);

  std::uint64_t Length() const { return length_; }  // taken once, at opening
  std::uint64_t RecordCount() const;                // a last, partial record counts

  std::uint8_t ReadByte(std::uint64_t record, std::size_t offset);
  std::string ReadString(std::uint64_t record, std::size_t fieldOffset);
  // The field's text without a copy, valid until the next read or write.
  std::string_view ViewString(std::uint64_t record, std::size_t fieldOffset);
  // The record's bytes and the next kRecordSpan - kHeaderRecordSize beyond
  // it, enough for any field whose length byte runs past the record; valid
  // until the next read or write.
  const std::uint8_t* RecordBytes(std::uint64_t record) {
    std::uint64_t at = record * kHeaderRecordSize;
    if (windowValid_ && at >= windowStart_ && at + kRecordSpan <= windowStart_ + windowFilled_) {
      return window_.get() + (at - windowStart_);
    }
    return Bytes(at, kRecordSpan);
  }
  // RecordBytes of the first record, and in count how many records from it
  // on the window holds whole (at least 1), for a scan that tests them
  // without a call per record; valid until the next read or write.
  const std::uint8_t* RecordRun(std::uint64_t first, std::uint64_t& count) {
    const std::uint8_t* bytes = RecordBytes(first);
    std::uint64_t at = first * kHeaderRecordSize;
    count = (windowStart_ + windowFilled_ - at - kRecordSpan) / kHeaderRecordSize + 1;
    return bytes;
  }
  void WriteByte(std::uint64_t record, std::size_t offset, std::uint8_t value);
  // Fails with the host's refusal when the file could be opened for reading only.
  void RequireWritable() const { file_.RequireWritable(); }

  static constexpr std::size_t kRecordSpan = 2 * kHeaderRecordSize;

 private:
  // The kernel copies into a page-aligned buffer several times faster than
  // into one that is not.
  struct PageFree {
    void operator()(std::uint8_t* p) const;
  };
  const std::uint8_t* Bytes(std::uint64_t offset, std::size_t count);
  void Allocate(std::size_t size);
  host::File file_;
  std::uint64_t length_ = 0;
  std::unique_ptr<std::uint8_t[], PageFree> window_;
  std::size_t windowSize_ = 0;
  // The bytes of the window that hold the file or its zeros; less than the
  // whole window near the end of the file, so that a small conference does
  // not pay for clearing a big window.
  std::size_t windowFilled_ = 0;
  std::uint64_t windowStart_ = 0;
  bool windowValid_ = false;
};

std::string ReadHeaderString(HeaderFile& headers, std::uint64_t record, std::size_t fieldOffset);
std::uint8_t ReadHeaderByte(HeaderFile& headers, std::uint64_t record, std::size_t offset);
void WriteHeaderByte(HeaderFile& headers, std::uint64_t record, std::size_t offset,
                     std::uint8_t value);

// firstBlock or blockCount of a record.
std::uint16_t ReadHeaderWord(HeaderFile& headers, std::uint64_t record, std::size_t offset);

// The text of blocks firstBlock .. firstBlock+blockCount-1, each line-break
// byte 1 turned into CR LF, handed to sink a piece at a time (a long message
// is never held whole). A count byte above 127 counts as 127; blocks beyond the
// end of the file hold no text.
void ReadMessageText(const host::File& textFile, std::uint16_t firstBlock,
                     std::uint16_t blockCount, const std::function<void(std::string_view)>& sink);
std::string ReadMessageText(const host::File& textFile, std::uint16_t firstBlock,
                            std::uint16_t blockCount);

// The key of record i: four single-byte writes, most significant byte first,
// at 16*i+7 down to 16*i+4.
void WriteNameKey(host::File& indexFile, std::uint64_t record, std::uint32_t key);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_MESSAGE_BASE_H_
