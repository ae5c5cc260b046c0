#include "console/hosts/window/common/cheapest_canvas.h"
#include "console/hosts/window/common/stage_axis.h"

#include <gtest/gtest.h>

namespace {

using console::CanvasKind;

TEST(StageAxis, WholeMultiplesAreScaledByTheServerWhileItsStepIsExactEnough) {
    struct Case {
        int source, window;
        console::StageAxis expected;
    };
    const Case cases[] = {
        {320, 320, {320, 1}},   {320, 960, {320, 3}},   {200, 720, {720, 1}},
        {320, 2880, {320, 9}},  {200, 2160, {2160, 1}}, {320, 1000, {1000, 1}},
        {320, 300, {300, 1}},   {320, 4480, {320, 14}}, {320, 4800, {4800, 1}},
        {200, 3600, {200, 18}}, {200, 3800, {3800, 1}}, {0, 100, {100, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::stage_axis(c.source, c.window), c.expected)
            << c.source << " over " << c.window;
    }
}

TEST(CheapestCanvas, TheServerScalesWhereItsCopyIsAtMostHalfTheWindow) {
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
