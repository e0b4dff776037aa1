#pragma once
// The PC speaker through Beep, which holds its caller for the tone's length:
// tones sound on a worker thread, one after another, while the program goes on.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace velmora::windows {

class Speaker {
 public:
  Speaker();
  ~Speaker();  // lets the tone that sounds end; tones still waiting are dropped
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void Start(int frequency, int milliseconds);

 private:
  struct Tone {
    int frequency, milliseconds;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Tone> waiting_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace velmora::windows
