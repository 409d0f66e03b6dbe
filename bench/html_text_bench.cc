// How the HTML converter's cost grows: each workload at a base size and at
// ten times it, converted in a child process of its own so that each peak
// of resident memory is that workload's alone. Prints, per workload and
// size, the input and text sizes, the seconds of the conversion, and how far
// the conversion raised the process's resident memory above what it held
// with the input made.
// Usage: html_text_bench [ROUNDS]   (the median of ROUNDS runs, default 5)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "internet/html_text.h"

namespace {

std::string Repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A reply as mail programs write it: paragraphs, line divs, a link, a list,
// a table row and a quote, some 1 KiB, repeated.
std::string Mail(std::size_t kib) {
  const std::string piece =
      "<div dir=\"ltr\">Hello Mike,<div><br></div><div>the minutes of Tuesday&#39;s meeting are "
      "on <a href=\"https://example.org/minutes?id=42&amp;lang=en\">the club&nbsp;site</a>.</div>"
      "<ul><li>Agenda item one, with some words to wrap</li><li>Item two <b>in bold</b></li></ul>"
      "<table><tr><td>Name</td><td>Callers</td></tr><tr><td>Node 1</td><td>312</td></tr></table>"
      "<p style=\"margin:0\">Regards,<br>Ann</p></div><blockquote class=\"gmail_quote\" "
      "style=\"margin:0 0 0 .8ex;border-left:1px #ccc solid;padding-left:1ex\"><div>On Monday "
      "you wrote:</div><div>Can someone send the minutes? I missed the meeting because the "
      "BBS was down for the night and I could not get through on the second line.</div>"
      "</blockquote><pre>  a preformatted   line\n\tand a tabbed one\n</pre><!-- a comment -->\n";
  return Repeated(piece, kib * 1024 / piece.size() + 1);
}

// 100,000 nested divs to the MB, opened and closed (libxml2 gives up at 256).
std::string NestedDivs(std::size_t mb) {
  return "<p>before</p>" + Repeated("<div>", mb * 100000) + "x" + Repeated("</div>", mb * 100000);
}

// One text run of so many MiB.
std::string TextRun(std::size_t mib) { return "<p>" + Repeated("word ", mib * 1024 * 1024 / 5) + "</p>"; }

// Lines deep inside quotes and lists (240 levels, within the parser's
// limit), where every line gets its prefix.
std::string DeepLines(std::size_t mib) {
  return Repeated("<blockquote><ul><li>", 80) + Repeated("x<br>", mib * 1024 * 1024 / 5);
}

// End tags that match nothing, each of which makes the parser search its
// stack of open elements, here at its deepest.
std::string StrayEndTags(std::size_t mib) {
  return Repeated("<div>", 250) + Repeated("</span>", mib * 1024 * 1024 / 7) + "x";
}

struct Workload {
  const char* name;
  std::string (*make)(std::size_t);
  std::size_t base;
};

long CurrentRssKib() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Result {
  double seconds;
  long extraKib;
  std::size_t in, out;
};

// In a child, so that the peak is this run's own.
Result RunOnce(const Workload& w, std::size_t size) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::exit(2);
  pid_t child = fork();
  if (child == 0) {
    std::string html = w.make(size);
    long before = CurrentRssKib();
    auto start = std::chrono::steady_clock::now();
    std::string text = wirepost::HtmlToText(html);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Result r{seconds, usage.ru_maxrss - before, html.size(), text.size()};
    if (write(pipeEnds[1], &r, sizeof r) != sizeof r) _exit(2);
    _exit(0);
  }
  close(pipeEnds[1]);
  Result r{};
  if (read(pipeEnds[0], &r, sizeof r) != sizeof r) std::exit(2);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const Workload workloads[] = {
      {"mail (KiB of HTML)", Mail, 100},
      {"nested divs (MB, 100,000 each)", NestedDivs, 1},
      {"one text run (MiB)", TextRun, 1},
      {"deep quoted lines (MiB)", DeepLines, 1},
      {"stray end tags at depth 250 (MiB)", StrayEndTags, 1},
  };
  std::printf("%-36s %6s %12s %12s %10s %14s\n", "workload", "size", "input bytes", "text bytes",
              "seconds", "extra memory");
  for (const Workload& w : workloads) {
    for (std::size_t size : {w.base, 10 * w.base}) {
      std::vector<Result> results;
      for (int r = 0; r < rounds; ++r) results.push_back(RunOnce(w, size));
      std::sort(results.begin(), results.end(),
                [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
      const Result& median = results[results.size() / 2];
      long extra = 0;
      for (const Result& r : results) extra = std::max(extra, r.extraKib);
      std::printf("%-36s %6zu %12zu %12zu %10.4f %10.1f MiB\n", w.name, size, median.in, median.out,
                  median.seconds, extra / 1024.0);
    }
  }
  return 0;
}
