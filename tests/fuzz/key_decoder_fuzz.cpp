// Whatever bytes arrive, every byte ends up in exactly one key or terminal reply, in order, and
// no key or reply is empty or longer than the decoder's limits.
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_replies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(const std::uint8_t* data, std::size_t size, std::size_t timeout_every) {
    console::KeyDecoder decoder;
    console::TerminalAnswers answers;
    std::string joined;
    const auto drain = [&] {
        // Within one byte's feeding, a reply can only come before a key.
        while (decoder.has_reply()) {
            const std::string reply = decoder.take_reply();
            if (reply.empty() || reply.size() > console::KeyDecoder::longest_reply) std::abort();
            console::take_reply(answers, reply);
            joined += reply;
        }
        while (decoder.has_key()) {
            const std::string key = decoder.take_key();
            if (key.empty() || key.size() > console::KeyDecoder::longest_sequence) std::abort();
            joined += key;
        }
    };
    for (std::size_t i = 0; i < size; ++i) {
        decoder.feed(data[i]);
        if (timeout_every != 0 && i % timeout_every == 0)
            decoder.elapse(console::KeyDecoder::escape_timeout);
        drain();
    }
    if (decoder.elapse(console::KeyDecoder::escape_timeout) != console::KeyDecoder::Status::idle)
        std::abort();
    drain();
    if (joined != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(data, size, 0);
    check(data, size, 7);
    return 0;
}
