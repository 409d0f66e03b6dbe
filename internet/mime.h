// The MIME library (GMime 3, on GLib) as this program uses it: started once,
// and its objects held by owning pointers so that no path leaks one.
#ifndef WIREPOST_INTERNET_MIME_H_
#define WIREPOST_INTERNET_MIME_H_

#include <gmime/gmime.h>

#include <memory>
#include <string>
#include <string_view>

namespace wirepost {

// Starts the library the first time; any call after that does nothing.
void StartMimeLibrary();

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(void* memory) const { g_free(memory); }
};
using GString8 = std::unique_ptr<char, GFree>;

struct GDateTimeUnref {
  void operator()(GDateTime* date) const { g_date_time_unref(date); }
};
using GDateTimePtr = std::unique_ptr<GDateTime, GDateTimeUnref>;

struct GTimeZoneUnref {
  void operator()(GTimeZone* zone) const { g_time_zone_unref(zone); }
};
using GTimeZonePtr = std::unique_ptr<GTimeZone, GTimeZoneUnref>;

// The decoded content of a part (its transfer encoding undone, its charset
// kept), as bytes.
std::string DecodedContent(GMimePart* part);

// The whole object as the library writes it, with LF line ends.
std::string MimeText(GMimeObject* object);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_MIME_H_
