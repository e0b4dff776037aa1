// The input queue: events in the order their bytes came, however the bytes
// were split, and a lone Esc a key only once the escape delay has passed.
#include "console/ansi/input_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace velmora::terminal {
namespace {

std::string Keys(InputQueue& queue) {
  std::string keys;
  while (auto event = queue.Next()) keys += event->key.empty() ? std::string("?") : event->key;
  return keys;
}

TEST(InputQueue, EventsComeInTheOrderOfTheirBytesHoweverTheyWereSplit) {
  InputQueue queue(HighBytes::Utf8, {});
  queue.Feed("a\x1b[");
  queue.Feed("Bb");
  queue.FlushIfQuiet();
  EXPECT_EQ(Keys(queue), "a" + ExtendedKey(scan::kDown) + "b");
  EXPECT_FALSE(queue.HasEvents());
}

TEST(InputQueue, ALoneEscIsAKeyOnlyOnceTheEscapeDelayHasPassed) {
  InputQueue queue(HighBytes::Utf8, {});
  queue.Feed("\x1b");
  EXPECT_FALSE(queue.HasEvents());
  EXPECT_LE(queue.Shorten(std::chrono::hours(1)), InputQueue::kEscapeDelay) << "a wait ends with the delay";
  std::this_thread::sleep_for(InputQueue::kEscapeDelay + Milliseconds(5));
  queue.FlushIfQuiet();
  EXPECT_EQ(Keys(queue), "\x1b");
  EXPECT_EQ(queue.Shorten(std::chrono::hours(1)), std::chrono::hours(1)) << "nothing pending";
}

TEST(InputQueue, ItHasRoomForABoundedNumberOfEvents) {
  InputQueue queue(HighBytes::Utf8, {});
  queue.Feed(std::string(InputQueue::kMaxEvents - 1, 'k'));
  EXPECT_TRUE(queue.HasRoom());
  queue.Feed("k");
  EXPECT_FALSE(queue.HasRoom());
  queue.Discard();
  EXPECT_TRUE(queue.HasRoom());
  EXPECT_FALSE(queue.HasEvents());
}

}  // namespace
}  // namespace velmora::terminal
