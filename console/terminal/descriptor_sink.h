#pragma once
// A descriptor of the terminal as the byte level's output sink, written with
// the device's ordinary output (signals.h).
#include <string_view>

#include "console/ansi/output_sink.h"
#include "console/terminal/signals.h"

namespace velmora::terminal {

class DescriptorSink : public OutputSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override { WriteAll(fd_, bytes.data(), bytes.size()); }

 private:
  int fd_;
};

}  // namespace velmora::terminal
