#pragma once
// Where the bytes for a terminal go: a device's descriptor, a connection or
// a test's buffer. The byte level writes through one and knows no descriptor.
#include <string_view>

namespace velmora::terminal {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace velmora::terminal
