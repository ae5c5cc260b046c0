#pragma once

#include "console/system/errors.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace console {

constexpr int first_channel = 1;
constexpr int last_channel = 255;
constexpr std::size_t channel_buffer_size = 512;

// Output files on numbered channels. Each channel buffers its writes, so most write failures
// only show when the buffer is flushed, at the latest when the file is closed. A write cut
// short (a full disk, a file-size limit) cuts the file back to its last whole line.
class FileChannels {
  public:
    FileChannels() = default;
    FileChannels(const FileChannels&) = delete;
    FileChannels& operator=(const FileChannels&) = delete;
    ~FileChannels();

    // Creates the file or empties it. An existing file without any write permission counts as
    // read-only for every user, root included, and is left untouched.
    // `about_to_wait` runs when the open has to wait (a FIFO that nobody reads yet).
    std::optional<Error> open(const std::string& name, int channel,
                              const std::function<void()>& about_to_wait = {});
    std::optional<Error> write(int channel, std::string_view bytes);
    // Flushes and closes every channel; all are closed even when one fails, and the first
    // failure is the one reported.
    std::optional<Error> close_all();

    bool is_open(int channel) const;

    // The last failure in the system's words, with the file's name ("cannot write to
    // pairDeal.dat: No space left on device"); empty before any.
    const std::string& last_failure() const { return last_failure_; }

  private:
    struct Channel {
        int fd = -1;
        std::string name;
        std::string buffer;
        off_t on_disk = 0;     // bytes written to the file
        off_t whole_lines = 0; // of those, up to the end of the last whole line
    };
    std::optional<Error> flush(Channel& channel);
    Error failed(FileStep step, std::string_view what, const std::string& name, int error_number);
    // A channel is made when it is first opened: a run uses one or two of them, and all 255
    // in place would be some 22 kB of pages for none.
    std::array<std::unique_ptr<Channel>, last_channel + 1> channels_{};
    std::string last_failure_;
};

} // namespace console
