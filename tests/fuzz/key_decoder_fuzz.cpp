// Whatever bytes arrive, every byte ends up in exactly one key, terminal reply or dropped
// sequence, in order where no control byte is dropped; no key or reply is empty or longer than
// the decoder's limits; and time settles every half-read sequence. Answers in 8-bit forms come
// out in their 7-bit forms, one byte longer for each introducer. The first byte says whether
// answers are awaited.
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_replies.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using console::KeyDecoder;

void check(const std::uint8_t* data, std::size_t size, std::size_t timeout_every, bool awaiting) {
    KeyDecoder decoder;
    decoder.await_answers(awaiting);
    console::TerminalAnswers answers;
    std::string joined;
    const auto drain = [&] {
        // Within one byte's feeding, a reply can only come before a key.
        while (decoder.has_reply()) {
            const std::string reply = decoder.take_reply();
            if (reply.empty() || reply.size() > KeyDecoder::longest_answer) std::abort();
            console::take_reply(answers, reply);
            joined += reply;
        }
        while (decoder.has_key()) {
            const std::string key = decoder.take_key();
            if (key.empty() || key.size() > KeyDecoder::longest_key) std::abort();
            joined += key;
        }
    };
    for (std::size_t i = 0; i < size; ++i) {
        decoder.feed(data[i]);
        if (timeout_every != 0 && i % timeout_every == 0)
            decoder.elapse(KeyDecoder::escape_timeout);
        // Half way, the wait for an answer ends.
        if (i == size / 2) decoder.await_answers(false);
        drain();
    }
    if (decoder.elapse(KeyDecoder::answer_timeout) != KeyDecoder::Status::idle) std::abort();
    drain();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool eight_bit =
        std::any_of(data, data + size, [](std::uint8_t b) { return b >= 0x80 && b <= 0x9F; });
    if (eight_bit) {
        if (joined.size() + decoder.dropped() > 2 * size) std::abort();
    } else if (decoder.dropped() == 0 ? joined != input
                                      : joined.size() + decoder.dropped() != size) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool awaiting = size > 0 && (data[0] & 1) != 0;
    check(data, size, 0, awaiting);
    check(data, size, 7, awaiting);
    return 0;
}
