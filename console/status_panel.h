// The StatusPanel: the full-screen progress display of both programs, a
// patterned backdrop, a title bar with the banner and a centred window of
// numbered status lines that light up as the run proceeds. The error window
// is drawn with the same operations over it. The panel only changes its
// Screen; it never fails and never writes a cell off the screen.
//
// Geometry (rows and columns from 1; a window is inclusive on all sides, so
// width w and height h cover w+1 columns and h+1 rows):
//   backdrop          rows 4-24, "░▒▓▓▒" sixteen times a row, light blue
//   title bar         columns 1-80, rows 1-3, blue, the banner on row 2
//   status window     left = nearest(40 - w/2), top = nearest(13 - h/2)
//   status line n     row top+3+n; text from column left+1, bullet at
//                     left+2, progress text from left+4
//   run indicator     row 7, column 31, whatever the window
// nearest() takes halves to the even integer.
#ifndef WIREPOST_CONSOLE_STATUS_PANEL_H_
#define WIREPOST_CONSOLE_STATUS_PANEL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace wirepost {

inline constexpr std::size_t kStatusLineWidth = 40;  // a placeholder's fixed field
inline constexpr int kStatusLineEntries = 9;
inline constexpr int kStatusWindowHeight = 15;
inline constexpr int kStatusWindowColour = colour::kMagenta;
inline constexpr std::string_view kInitializingTitle = "Initializing";

// Both 17 characters: they cover "Initializing" in the status window's title.
inline constexpr std::string_view kWorkingIndicator = "     Working     ";
inline constexpr std::string_view kExitingIndicator = "     Exiting     ";

// What differs between the two programs' panels.
struct PanelSettings {
  enum class Shadow {
    kReadBack,  // darkens the colour found under each shadow cell
    kFixed,     // backdrop colour minus 8 (blue) everywhere
  };

  std::size_t titleWidth = 80;  // a longer title is cut to it
  int statusWindowWidth = 65;
  Shadow shadow = Shadow::kFixed;
  bool hideCursor = false;  // every positioning hides the text cursor
  std::string banner;       // code page 437
  std::vector<std::string> placeholders;  // status lines 1.., code page 437
};

class StatusPanel {
 public:
  struct Window {
    int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
    int colour = colour::kBlack;
  };

  StatusPanel();

  const Screen& screen() const { return screen_; }
  const Window& window() const { return window_; }
  const PanelSettings& settings() const { return settings_; }
  bool IsOpen() const { return open_; }

  // The start-up of both programs: white on black, the screen cleared, the
  // backdrop, the title bar with the banner, the status window titled
  // "Initializing" and the placeholders of settings.placeholders shown.
  // REQUIRES: at most kStatusLineEntries placeholders.
  void Open(const PanelSettings& settings);

  // The cursor to (row, column); in a program that hides the cursor, hidden.
  void Locate(int row, int column);
  void SetColour(int foreground, int background) { screen_.SetColour(foreground, background); }

  // foreground 0-31 (16-31 blinking), background 0-7.
  void DrawCell(int row, int column, std::uint8_t character, int foreground, int background);
  void DrawBackdrop();
  void DrawWindow(int left, int top, int right, int bottom, int colour, std::string_view title);
  void OpenCentredWindow(int width, int height, int colour, std::string_view title);

  // Line n's entry of the placeholder table, cut or padded to 40 characters.
  // REQUIRES (for every line operation): 1 <= n <= kStatusLineEntries.
  void SetStatusLine(int n, std::string_view text);
  const std::string& StatusLine(int n) const;

  void ShowStatusLines(int count);
  void ActivateStatusLine(int n);
  void CompleteStatusLine(int n, std::string_view text);
  void ShowStatusProgress(int n, std::string_view text);
  // The value in decimal between a leading blank (or its minus sign) and one
  // trailing blank, at column left+columnOffset.
  void WriteStatusNumber(int n, int columnOffset, long long value);
  void ShowRunIndicator(std::string_view text);

 private:
  static constexpr int kFirstLineOffset = 3;  // line n on row top+3+n
  int LineRow(int n) const { return window_.top + kFirstLineOffset + n; }
  void WriteAt(int row, int column, std::string_view text, int foreground, int background);
  void CastShadow(const Window& w);

  Screen screen_;
  PanelSettings settings_;
  Window window_;
  int backdropColour_ = colour::kLightBlue;
  std::array<std::string, 3> backdropTile_;
  std::string title_;
  std::array<std::string, kStatusLineEntries> statusLines_;
  bool open_ = false;
};

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_STATUS_PANEL_H_
