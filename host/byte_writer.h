// Builds a binary layout field by field. Each field states the offset it
// belongs at, so a skipped or doubled field fails at once instead of shifting
// every byte after it.
#ifndef WIREPOST_HOST_BYTE_WRITER_H_
#define WIREPOST_HOST_BYTE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wirepost {

class ByteWriter {
 public:
  ByteWriter& At(std::size_t offset) {
    if (bytes_.size() != offset) {
      throw std::logic_error("field at " + std::to_string(bytes_.size()) + ", expected " +
                             std::to_string(offset));
    }
    return *this;
  }
  // Text cut to width, or padded with NUL bytes to it.
  ByteWriter& Text(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, '\0');
    bytes_ += field;
    return *this;
  }
  ByteWriter& Raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
  }
  // A 16-bit word, little-endian.
  ByteWriter& Word(std::uint16_t value) {
    bytes_ += static_cast<char>(value & 0xFF);
    bytes_ += static_cast<char>(value >> 8);
    return *this;
  }
  // REQUIRES: size is where the last field ended.
  std::string Finish(std::size_t size) {
    At(size);
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
};

}  // namespace wirepost

#endif  // WIREPOST_HOST_BYTE_WRITER_H_
