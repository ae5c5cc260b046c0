/*
 * Writes output files through numbered channels, each with its own descriptor and buffer. Opening
 * checks the file before emptying it, writing collects bytes and flushes whenever the buffer is
 * full, and closing flushes the rest. A failed system call comes back as an Error, while its
 * wording goes into one string shared by all channels, so a later failure overwrites it. An fd of
 * -1 marks a channel as closed; its object stays for the next open.
 */
#include "console/system/file_channels.h"

#include "console/system/signals.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {
namespace {

// Channel 0 is refused although the array has a slot for it, so that channel numbers index the
// array directly.
bool valid(int channel) {
    return channel >= first_channel && channel <= last_channel;
}

// Opened without truncation: a read-only file must come through unchanged. A FIFO without a
// reader would keep the open waiting, so it is tried without waiting first and the caller
// hears of a wait before it starts; a signal cuts the wait short and the open is tried again,
// unless the signal ends the run.
int open_for_writing(const std::string& name, const std::function<void()>& about_to_wait) {
    constexpr int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(name.c_str(), flags | O_NONBLOCK, 0666);
    if (fd >= 0) {
        // Only the open was meant not to wait; later writes to a FIFO must wait for room rather
        // than fail with EAGAIN.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (errno != ENXIO) return -1;
    if (about_to_wait) about_to_wait();
    do {
        fd = ::open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR && pending_termination() == 0);
    return fd;
}

} // namespace

Error FileChannels::failed(FileStep step, std::string_view what, const std::string& name,
                           int error_number) {
    last_failure_ = "cannot ";
    last_failure_ += what;
    last_failure_ += ' ';
    last_failure_ += name;
    last_failure_ += ": ";
    last_failure_ += std::strerror(error_number);
    return from_errno(step, error_number);
}

FileChannels::~FileChannels() {
    close_all();
}

bool FileChannels::is_open(int channel) const {
    return valid(channel) && channels_[channel] && channels_[channel]->fd >= 0;
}

std::optional<Error> FileChannels::open(const std::string& name, int channel,
                                        const std::function<void()>& about_to_wait) {
    if (!valid(channel) || is_open(channel) || name.empty()) {
        return Error::illegal_function_call;
    }
    const int fd = open_for_writing(name, about_to_wait);
    if (fd < 0) return failed(FileStep::open, "open", name, errno);
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        // Saved first, because close may overwrite errno.
        const int error_number = errno;
        ::close(fd);
        return failed(FileStep::open, "open", name, error_number);
    }
    // The mode bits are checked because root can open a file that has no write bit: mode 0444 is
    // refused here, 0644 goes on.
    if (S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        ::close(fd);
        last_failure_ = "cannot write to " + name + ": the file is read-only";
        return Error::path_file_access;
    }
    // Only regular files are emptied; ftruncate fails on a FIFO or a terminal.
    if (S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) {
        const int error_number = errno;
        ::close(fd);
        return failed(FileStep::open, "empty", name, error_number);
    }
    auto& opened = channels_[channel];
    if (!opened) opened = std::make_unique<Channel>();
    opened->fd = fd;
    opened->name = name;
    opened->on_disk = 0;
    opened->whole_lines = 0;
    opened->buffer.clear();
    opened->buffer.reserve(channel_buffer_size);
    return std::nullopt;
}

std::optional<Error> FileChannels::write(int channel, std::string_view bytes) {
    if (!is_open(channel)) return Error::illegal_function_call;
    Channel& target = *channels_[channel];
    for (const char byte : bytes) {
        target.buffer += byte;
        // With 500 bytes buffered, a write of 20 flushes after the twelfth and leaves 8 in the
        // buffer.
        if (target.buffer.size() == channel_buffer_size) {
            if (auto error = flush(target)) return error;
        }
    }
    return std::nullopt;
}

std::optional<Error> FileChannels::flush(Channel& channel) {
    std::string_view left = channel.buffer;
    while (!left.empty()) {
        const ssize_t written = ::write(channel.fd, left.data(), left.size());
        // An interrupted write is tried again unless a terminating signal was recorded; then it
        // counts as a failure.
        if (written < 0 && errno == EINTR && pending_termination() == 0) continue;
        if (written < 0) {
            const int error_number = errno;
            // A write cut short must not leave half a line behind.
            if (ftruncate(channel.fd, channel.whole_lines) == 0)
                channel.on_disk = channel.whole_lines;
            channel.buffer.clear();
            return failed(FileStep::write, "write to", channel.name, error_number);
        }
        const std::string_view done = left.substr(0, static_cast<std::size_t>(written));
        // The system may take fewer bytes than offered, so only those it took count. With on_disk
        // at 512 and five bytes taken, the third a newline, whole_lines becomes 515 and on_disk
        // 517.
        if (const auto end = done.rfind('\n'); end != std::string_view::npos) {
            channel.whole_lines = channel.on_disk + static_cast<off_t>(end + 1);
        }
        channel.on_disk += written;
        left.remove_prefix(done.size());
    }
    channel.buffer.clear();
    return std::nullopt;
}

std::optional<Error> FileChannels::close_all() {
    std::optional<Error> first;
    for (const auto& open_channel : channels_) {
        if (!open_channel || open_channel->fd < 0) continue;
        Channel& channel = *open_channel;
        auto error = flush(channel);
        // The descriptor is closed even when the flush failed, and the flush's error then takes
        // precedence over one from close.
        if (::close(channel.fd) != 0 && !error)
            error = failed(FileStep::close, "close", channel.name, errno);
        channel.fd = -1;
        channel.buffer.clear();
        if (error && !first) first = error;
    }
    return first;
}

} // namespace console
