// The system's date and time as both programs show and log them.
#ifndef WIREPOST_HOST_DATE_TIME_H_
#define WIREPOST_HOST_DATE_TIME_H_

#include <string>

namespace wirepost {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

std::string DateText(const DateTime& t);  // MM-DD-YYYY
std::string TimeText(const DateTime& t);  // HH:MM:SS, 24-hour clock

}  // namespace wirepost

#endif  // WIREPOST_HOST_DATE_TIME_H_
