/*
 * Formats dates and times with leading zeros; the remainders limit each number's width, so the
 * text fits its buffer.
 */
#include "host/date_time.h"

#include <cstdio>

namespace wirepost {

std::string DateText(const DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return buf;
}

std::string TimeText(const DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

}  // namespace wirepost
