#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace console {

// When each of a screen's blocks was last written, so that a presenter can render again only
// the blocks written since it last rendered, without a copy of what it rendered from. A mark
// is the record's clock as it is read, with the record it was read from; the clock moves on at
// each reading, and a write takes the clock's time. A copied or assigned record is a new one: a
// mark read from another says every block may have changed.
template <std::size_t Blocks> class WriteRecord {
  public:
    struct Mark {
        std::uint64_t record = 0;
        std::uint32_t tick = 0;
    };

    WriteRecord() = default;
    WriteRecord(const WriteRecord&) {}
    WriteRecord& operator=(const WriteRecord&) {
        identity_ = next_identity();
        return *this;
    }
    ~WriteRecord() = default;

    // Read once a drawing: the clock lasts two years at 60 a second, and starts again as a new
    // record when it has run out.
    Mark mark() const {
        if (clock_ == std::numeric_limits<std::uint32_t>::max()) {
            identity_ = next_identity();
            clock_ = 1;
            all_ = 0;
            ticks_.fill(0);
        }
        return {identity_, clock_++};
    }
    void written(std::size_t block) { ticks_[block] = clock_; }
    void all_written() { all_ = clock_; }
    // Whether `block` may have been written since `mark` was read.
    bool written_since(const Mark& mark, std::size_t block) const {
        return mark.record != identity_ || all_ > mark.tick || ticks_[block] > mark.tick;
    }

  private:
    static std::uint64_t next_identity() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    // Moved on by reading, which changes nothing a reader sees.
    mutable std::uint64_t identity_ = next_identity();
    mutable std::uint32_t clock_ = 1;
    mutable std::uint32_t all_ = 0;
    mutable std::array<std::uint32_t, Blocks> ticks_{};
};

} // namespace console
