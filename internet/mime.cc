/*
 * Wraps GMime's start and its writing of parts and whole objects into strings, each through a
 * stream in memory that is released on return.
 */
#include "internet/mime.h"

#include <mutex>

namespace wirepost {

void StartMimeLibrary() {
  static std::once_flag started;
  std::call_once(started, [] { g_mime_init(); });
}

std::string DecodedContent(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return {};
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(content, stream.get());
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
  // The array belongs to the stream, so its bytes are copied out before the stream goes; the
  // explicit length keeps zero bytes in binary content.
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::string MimeText(GMimeObject* object) {
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(object, nullptr, stream.get());
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

}  // namespace wirepost
