#include "console/system/file_channels.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {
namespace {

bool valid(int channel) {
    return channel >= first_channel && channel <= last_channel;
}

} // namespace

FileChannels::~FileChannels() {
    close_all();
}

bool FileChannels::is_open(int channel) const {
    return valid(channel) && channels_[channel].fd >= 0;
}

std::optional<Error> FileChannels::open(const std::string& name, int channel) {
    if (!valid(channel) || channels_[channel].fd >= 0 || name.empty()) {
        return Error::illegal_function_call;
    }
    // Opened without truncation first: a read-only file must come through unchanged.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return from_errno(FileStep::open, errno);
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        const int error_number = errno;
        ::close(fd);
        return from_errno(FileStep::open, error_number);
    }
    if (S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        ::close(fd);
        return Error::path_file_access;
    }
    if (S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) {
        const int error_number = errno;
        ::close(fd);
        return from_errno(FileStep::open, error_number);
    }
    channels_[channel].fd = fd;
    channels_[channel].buffer.clear();
    channels_[channel].buffer.reserve(channel_buffer_size);
    return std::nullopt;
}

std::optional<Error> FileChannels::write(int channel, std::string_view bytes) {
    if (!is_open(channel)) return Error::illegal_function_call;
    Channel& target = channels_[channel];
    for (const char byte : bytes) {
        target.buffer += byte;
        if (target.buffer.size() == channel_buffer_size) {
            if (auto error = flush(target)) return error;
        }
    }
    return std::nullopt;
}

std::optional<Error> FileChannels::flush(Channel& channel) {
    std::size_t done = 0;
    while (done < channel.buffer.size()) {
        const ssize_t written =
            ::write(channel.fd, channel.buffer.data() + done, channel.buffer.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            const int error_number = errno;
            channel.buffer.erase(0, done);
            return from_errno(FileStep::write, error_number);
        }
        done += static_cast<std::size_t>(written);
    }
    channel.buffer.clear();
    return std::nullopt;
}

std::optional<Error> FileChannels::close_all() {
    std::optional<Error> first;
    for (Channel& channel : channels_) {
        if (channel.fd < 0) continue;
        auto error = flush(channel);
        if (::close(channel.fd) != 0 && !error) error = from_errno(FileStep::close, errno);
        channel.fd = -1;
        channel.buffer.clear();
        if (error && !first) first = error;
    }
    return first;
}

} // namespace console
