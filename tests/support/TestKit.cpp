/*
 * Redirects standard output or standard error at the file-descriptor level into a temporary file.
 * The constructor duplicates the original descriptor and points the stream at the file. restore
 * puts the stream back, and text reads the file from its start and closes it.
 */
#include "TestKit.h"

#include <unistd.h>

#include <iostream>
#include <stdexcept>

namespace testkit {

namespace {

void flushall() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

}  // namespace

OutputCapture::OutputCapture(Stream stream) : fd_(stream == Out ? STDOUT_FILENO : STDERR_FILENO) {
  // Flushing first keeps output buffered before the capture from landing in the temporary file.
  flushall();
  sink_ = std::tmpfile();
  if (sink_ == nullptr) throw std::runtime_error("no temporary file for the capture");
  saved_ = dup(fd_);
  if (saved_ < 0 || dup2(fileno(sink_), fd_) < 0) {
    if (saved_ >= 0) close(saved_);
    std::fclose(sink_);
    throw std::runtime_error("could not redirect the stream");
  }
}

OutputCapture::~OutputCapture() {
  restore();
  if (sink_ != nullptr) std::fclose(sink_);
}

void OutputCapture::restore() {
  // A saved_ of -1 marks the stream as already restored, so calling text() and then the destructor
  // restores it only once.
  if (saved_ < 0) return;
  flushall();
  dup2(saved_, fd_);
  close(saved_);
  saved_ = -1;
}

std::string OutputCapture::text() {
  restore();
  std::string out;
  if (sink_ == nullptr) return out;
  std::rewind(sink_);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, sink_)) > 0) out.append(buf, n);
  std::fclose(sink_);
  sink_ = nullptr;
  return out;
}

}  // namespace testkit
