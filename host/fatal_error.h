// The one error mechanism of both programs. Nothing recovers from an error:
// the host layer, the checked arithmetic and the runs throw a FatalError, and
// the error trap around each program's run (error_exit.h) is the only catch.
#ifndef WIREPOST_HOST_FATAL_ERROR_H_
#define WIREPOST_HOST_FATAL_ERROR_H_

#include <exception>
#include <utility>
#include <string>

namespace wirepost {

// Run-time error numbers of the fatal error table.
namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

class FatalError : public std::exception {
 public:
  enum class Kind { kConfig, kRunTime };

  // message: the text the error window and ERRORS.LOG show.
  // detail: what a sysop needs to find the cause (the file, the host's own
  // words); it goes to standard error only.
  static FatalError Config(std::string message, std::string detail = {}) {
    return FatalError(Kind::kConfig, 0, std::move(message), std::move(detail));
  }
  static FatalError RunTime(int number, std::string detail = {}) {
    return FatalError(Kind::kRunTime, number, {}, std::move(detail));
  }

  Kind kind() const { return kind_; }
  int number() const { return number_; }  // run-time errors only
  const std::string& message() const { return message_; }
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override {
    return kind_ == Kind::kConfig ? message_.c_str() : "run-time error";
  }

 private:
  FatalError(Kind kind, int number, std::string message, std::string detail)
      : kind_(kind), number_(number), message_(std::move(message)),
        detail_(std::move(detail)) {}
  Kind kind_;
  int number_;
  std::string message_;
  std::string detail_;
};

// Both end the run through the trap; they never return.
[[noreturn]] inline void ConfigErrorExit(std::string message, std::string detail = {}) {
  throw FatalError::Config(std::move(message), std::move(detail));
}
[[noreturn]] inline void RunTimeErrorExit(int number, std::string detail = {}) {
  throw FatalError::RunTime(number, std::move(detail));
}

}  // namespace wirepost

#endif  // WIREPOST_HOST_FATAL_ERROR_H_
