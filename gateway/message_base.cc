/*
 * Reads and patches the BBS's message files at byte level. The node file gives the message
 * directory, from which MessageBase forms the file names. HeaderFile serves header records from a
 * window of the file in memory, refilled when a request falls outside it, and sends each write to
 * the disk and the window. Bytes past the end of the file read as zeros, so a short last record
 * can still be examined. Message text is read in blocks and handed to a sink in pieces.
 */
#include "gateway/message_base.h"

#include <algorithm>
#include <new>

#include "host/byte_order.h"
#include "host/fatal_error.h"

namespace wirepost {
namespace {

constexpr const char* kNodeFile = "SFNODE.DAT";
// A window of records for the scan; the margin lets a field whose length byte
// runs past its record still be read from the window.
constexpr std::size_t kWindowRecords = 4096;
constexpr std::size_t kWindowMargin = 512;
constexpr std::align_val_t kPageAlignment{4096};
constexpr std::uint64_t kWindowAlignment = 4096;
// A window starts at a multiple of 4096, which must also be the start of a record.
static_assert(kWindowAlignment % kHeaderRecordSize == 0);
constexpr std::size_t kTextChunkBlocks = 512;

std::string WithoutTrailingBackslash(std::string text) {
  // FileName adds its own backslash, so one at the end here would be doubled; a root such as "C:\"
  // gets its backslash back there.
  if (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

std::string FindMessageDirectory(std::string_view spitfireDir) {
  std::string name = std::string(spitfireDir) + "\\" + kNodeFile;
  host::File node =
      host::File::Open(name, host::Access::kRead, host::Sharing::kDenyNone,
                       host::Disposition::kOpenExisting);
  std::uint8_t length = 0;
  if (node.ReadAt(kMessagePathLengthOffset, {&length, 1}) != 1) {
    RunTimeErrorExit(err::kInputPastEnd, name + " is too short to hold the message directory");
  }
  std::string path(length, '\0');
  if (node.ReadAt(kMessagePathOffset, {reinterpret_cast<std::uint8_t*>(path.data()), length}) !=
      length) {
    RunTimeErrorExit(err::kInputPastEnd, name + " is too short to hold the message directory");
  }
  node.Close();
  return WithoutTrailingBackslash(std::move(path));
}

std::string MessageBase::FileName(std::string_view extension) const {
  return directory + "\\SFMSG" + conference + std::string(extension);
}

// The length is taken once, at opening, so records appended during the run are not counted.
HeaderFile::HeaderFile(std::string_view dosName)
    : file_(host::File::OpenSharedReadWrite(dosName)), length_(file_.Size()) {
  Allocate(kWindowRecords * kHeaderRecordSize + kWindowMargin);
}

// Memory from the aligned new must be released by the aligned delete with the same alignment.
void HeaderFile::PageFree::operator()(std::uint8_t* p) const { ::operator delete[](p, kPageAlignment); }

void HeaderFile::Allocate(std::size_t size) {
  window_.reset(static_cast<std::uint8_t*>(::operator new[](size, kPageAlignment)));
  windowSize_ = size;
}

std::uint64_t HeaderFile::RecordCount() const {
  // Rounds up, so a partial last record counts: 300 bytes make 2 records of 256.
  return (length_ + kHeaderRecordSize - 1) / kHeaderRecordSize;
}

// The pointer holds only until the next call, which may refill or replace the window.
const std::uint8_t* HeaderFile::Bytes(std::uint64_t offset, std::size_t count) {
  bool covered = windowValid_ && offset >= windowStart_ &&
                 offset + count <= windowStart_ + windowFilled_;
  if (!covered) {
    // Whole records, and whole pages of the file, so that the copy from the
    // page cache is aligned at both ends.
    windowStart_ = offset - offset % kWindowAlignment;
    if (offset + count > windowStart_ + windowSize_) Allocate(offset + count - windowStart_);
    std::size_t got = file_.ReadAt(windowStart_, {window_.get(), windowSize_});
    // The zeros after the file's end count as filled, so requests there need no new read. For a
    // 300-byte file read from 0, bytes 300 to 811 are zeros and the window is filled to 812.
    windowFilled_ = std::max(offset + count - windowStart_, std::min(windowSize_, got + kWindowMargin));
    std::fill(window_.get() + got, window_.get() + windowFilled_, 0);
    windowValid_ = true;
  }
  return window_.get() + (offset - windowStart_);
}

std::uint8_t HeaderFile::ReadByte(std::uint64_t record, std::size_t offset) {
  return *Bytes(record * kHeaderRecordSize + offset, 1);
}

std::string HeaderFile::ReadString(std::uint64_t record, std::size_t fieldOffset) {
  return std::string(ViewString(record, fieldOffset));
}

// The view points into the window, so it must be used or copied before the next read from this
// HeaderFile; ReadString makes the copy.
std::string_view HeaderFile::ViewString(std::uint64_t record, std::size_t fieldOffset) {
  std::uint64_t at = record * kHeaderRecordSize + fieldOffset;
  // The length is copied out because the second Bytes call may move the window.
  std::uint8_t length = *Bytes(at, 1);
  const std::uint8_t* text = Bytes(at + 1, length);
  return {reinterpret_cast<const char*>(text), length};
}

void HeaderFile::WriteByte(std::uint64_t record, std::size_t offset, std::uint8_t value) {
  std::uint64_t at = record * kHeaderRecordSize + offset;
  file_.WriteByteAt(at, value);
  // Keeps later reads in step with the disk: the inbound fix-up capitalizes the first letter and
  // then reads the name back through the window.
  if (windowValid_ && at >= windowStart_ && at < windowStart_ + windowFilled_) window_[at - windowStart_] = value;
}

std::string ReadHeaderString(HeaderFile& headers, std::uint64_t record, std::size_t fieldOffset) {
  return headers.ReadString(record, fieldOffset);
}

std::uint8_t ReadHeaderByte(HeaderFile& headers, std::uint64_t record, std::size_t offset) {
  return headers.ReadByte(record, offset);
}

void WriteHeaderByte(HeaderFile& headers, std::uint64_t record, std::size_t offset,
                     std::uint8_t value) {
  headers.WriteByte(record, offset, value);
}

std::uint16_t ReadHeaderWord(HeaderFile& headers, std::uint64_t record, std::size_t offset) {
  std::uint8_t bytes[2] = {headers.ReadByte(record, offset), headers.ReadByte(record, offset + 1)};
  return GetU16LE(bytes);
}

void ReadMessageText(const host::File& textFile, std::uint16_t firstBlock,
                     std::uint16_t blockCount, const std::function<void(std::string_view)>& sink) {
  std::vector<std::uint8_t> chunk;
  std::string text;
  std::uint32_t block = firstBlock;
  // The sum needs 32 bits: 65535 + 65535 is 131070, which would wrap in 16.
  const std::uint32_t end = std::uint32_t{firstBlock} + blockCount;
  while (block < end) {
    std::uint32_t blocks = std::min<std::uint32_t>(end - block, kTextChunkBlocks);
    chunk.resize(blocks * kTextBlockSize);
    std::size_t got = textFile.ReadAt(block * kTextBlockSize, chunk);
    // Blocks beyond the end of the file get a count byte of zero and so add no text.
    std::fill(chunk.begin() + static_cast<std::ptrdiff_t>(got), chunk.end(), 0);
    text.clear();
    for (std::uint32_t k = 0; k < blocks; ++k) {
      const std::uint8_t* b = chunk.data() + k * kTextBlockSize;
      // The count comes from the file, so it is capped before it is used as an index.
      std::uint8_t count = std::min(b[0], kMaxBlockText);
      for (std::uint8_t i = 1; i <= count; ++i) {
        if (b[i] == kSpitfireLineBreak) {
          text += "\r\n";
        } else {
          text += static_cast<char>(b[i]);
        }
      }
    }
    // The sink gets a view of a buffer that the next chunk overwrites, so it must copy what it
    // keeps. A CR LF pair is never split between two calls.
    if (!text.empty()) sink(text);
    block += blocks;
  }
}

std::string ReadMessageText(const host::File& textFile, std::uint16_t firstBlock,
                            std::uint16_t blockCount) {
  std::string text;
  ReadMessageText(textFile, firstBlock, blockCount, [&](std::string_view piece) { text += piece; });
  return text;
}

void WriteNameKey(host::File& indexFile, std::uint64_t record, std::uint32_t key) {
  std::uint64_t entry = record * kIndexEntrySize + kNameKeyOffset;
  // The highest byte is written first, at the entry's greatest key offset; in an empty index,
  // record 0 thus brings the file to its 8 bytes at once. The entry's other bytes are not written.
  for (int k = 3; k >= 0; --k) indexFile.WriteByteAt(entry + k, ByteOf(key, k));
}

}  // namespace wirepost
