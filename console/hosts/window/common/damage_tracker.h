#pragma once

#include "console/model/box.h"

#include <cstdint>
#include <vector>

namespace console {

// What of a picture of palette indices the window must be sent again. A pixel is dirty while
// the picture there differs from what was last taken; taking the damage makes the whole
// picture clean, and a new size makes it all dirty.
class DamageTracker {
  public:
    // A picture of the given size, all of it dirty.
    void resize(int width, int height);
    bool all_dirty() const { return all_dirty_; }
    // What one more rectangle costs the display, as `window_pixels` sent needlessly instead,
    // where each picture pixel covers `window_pixels_per_pixel` of the window: the larger the
    // window, the fewer picture pixels an area may grow by to save one.
    void set_rectangle_cost(int window_pixels, int window_pixels_per_pixel);
    // What one more rectangle costs, in window pixels.
    int area_cost() const { return area_cost_; }

    // Takes the damage of `picture` (width x height palette indices): the changed runs of each
    // row, which are all that needs converting, and the fewer, larger areas to send, which
    // cover the runs and cost the display less than one rectangle per run. After a resize, one
    // run and one area cover the whole picture.
    void take(const std::uint8_t* picture);

    // In picture pixels; a run is one row tall.
    const std::vector<Box>& runs() const { return runs_; }
    const std::vector<Box>& areas() const { return areas_; }
    // For each run, the area that covers it.
    const std::vector<std::size_t>& area_of_runs() const { return area_of_run_; }

  private:
    void find_runs(const std::uint8_t* picture);
    void join_to_areas(const Box& run);
    void join_when_cheaper();

    int width_ = 0, height_ = 0;
    bool all_dirty_ = true;
    int rectangle_cost_ = 48;         // in picture pixels
    int area_cost_ = 700;             // in window pixels
    std::vector<std::uint8_t> taken_; // the picture as last taken
    std::vector<Box> runs_, areas_;
    std::vector<std::size_t> area_of_run_;
    std::vector<std::size_t> open_, reaching_; // areas reaching the row above, and this row
};

} // namespace console
