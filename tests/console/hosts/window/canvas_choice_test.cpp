#include "console/hosts/window/canvas_choice.h"

#include <gtest/gtest.h>

namespace {

using console::CanvasKind;

TEST(CanvasChoice, TheServerScalesWhereItsCopyIsAtMostHalfTheWindow) {
    struct Case {
        int width, height;
        CanvasKind expected;
    };
    const Case cases[] = {
        // The copy 320 x 720 (rows 3.6 times): a third of the window.
        {960, 720, CanvasKind::render},
        // 4.5 times across: the copy is the whole picture.
        {1920, 1080, CanvasKind::shared_memory},
        // 9 times across: the copy 320 x 2160 is a twelfth of the window.
        {3840, 2160, CanvasKind::render},
        // 5 times across and 6 down: the copy is the picture's own size.
        {1600, 1200, CanvasKind::render},
        {300, 200, CanvasKind::shared_memory},
        {0, 0, CanvasKind::shared_memory},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::cheapest_canvas(320, 200, c.width, c.height), c.expected)
            << c.width << " x " << c.height;
    }
}

} // namespace
