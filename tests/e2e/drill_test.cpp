// A row drill played to its end on the real program: reached from the title through the menu by
// clicks, typed until the completion message shows, the message dismissed with Enter, and the
// title window back as the only window (Plays.h).
#include <gtest/gtest.h>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/Plays.h"

namespace keystorm::e2e {
namespace {

TEST(DrillToTheEnd, TopRowTypedToCompletionGoesBackToTheTitle) {
  Session s;
  const auto title = s.wait_window(kTitleCaption);
  ASSERT_TRUE(title) << "stderr: " << s.game_stderr();
  // A player clicks once the window has been drawn: Line2 crosses at y = 360 twips (24 px).
  ASSERT_TRUE(s.wait_pixel(*title, 10, 24, kTitleLine));
  ASSERT_NO_FATAL_FAILURE(drill_to_the_end(s, *title));

  s.close(*s.find_window(kTitleCaption));
  EXPECT_EQ(s.wait_exit(), 0) << "stderr: " << s.game_stderr();
}

}  // namespace
}  // namespace keystorm::e2e
