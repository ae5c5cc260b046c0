// zarnline on a pseudo-terminal whose far end answers its questions as a scripted terminal
// does: late, long, in pieces, or in a flood. No answer is ever taken for a key: the program
// keeps drawing until a real key, which ends it soon whatever the answers do.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One answer: when its question is seen, `bytes` go back after `delay`, in pieces with a pause
// between them where `pieces` cuts it (offsets into `bytes`).
struct Answer {
    std::string question;
    std::string bytes;
    std::chrono::milliseconds delay{0};
    std::vector<std::size_t> cuts{};
    std::chrono::milliseconds pause{0};
};

const std::string kitty_query_start = "\x1b_Gi=31,s=1,v=1,a=q";
const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\";

// The terminal at the far end: a thread takes in all zarnline writes and answers each question
// by the script; what it writes goes out whole, in order, from that thread alone.
class ScriptedTerminal {
  public:
    explicit ScriptedTerminal(std::vector<Answer> script) : script_(std::move(script)) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedTerminal() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }

    bool opened() const { return slave_ >= 0; }

    void start(const char* term) {
        child_ = fork();
        if (child_ != 0) return;
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd)
            dup2(slave_, fd);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER",
                                 "COLORTERM", "TMUX", "STY", "NO_COLOR"})
            unsetenv(name);
        setenv("TERM", term, 1);
        setenv("LANG", "C.UTF-8", 1);
        execl(ZARNLINE_PATH, "zarnline", nullptr);
        _exit(127);
    }

    // Bytes to go out once the ones before them have, as typed keys or unasked answers.
    // `last`: a flood stops once these are out.
    void send(std::string bytes, bool last = false) {
        const std::lock_guard lock(mutex_);
        queued_.push_back({Clock::now(), std::move(bytes), last});
    }
    // Sends `make()` again and again while nothing else waits to go out, until `stop_flood`.
    void flood(std::function<std::string()> make) {
        const std::lock_guard lock(mutex_);
        flood_ = std::move(make);
    }
    // Questions go unanswered from now on.
    void mute() {
        const std::lock_guard lock(mutex_);
        muted_ = true;
    }
    void stop_flood() {
        const std::lock_guard lock(mutex_);
        flood_ = nullptr;
    }
    // When the last of what was sent so far left, once it has.
    Clock::time_point sent_at() {
        wait_for([&] { return queued_.empty() && pending_.empty(); }, 5s);
        const std::lock_guard lock(mutex_);
        return last_sent_;
    }

    bool took(std::string_view text) {
        const std::lock_guard lock(mutex_);
        return took_locked(text);
    }
    // For a condition of `wait_for`, which holds the lock already.
    bool took_locked(std::string_view text) const { return taken_.find(text) != std::string::npos; }
    std::string taken() {
        const std::lock_guard lock(mutex_);
        return taken_;
    }
    // What came to the terminal's input and nobody read: what the shell would read next.
    std::string left_for_the_shell() {
        // Read as it stands, not line by line as the shell's modes would.
        termios modes{};
        tcgetattr(slave_, &modes);
        termios raw = modes;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(slave_, TCSANOW, &raw);
        std::string left;
        char bytes[4096];
        for (ssize_t count; (count = read(slave_, bytes, sizeof bytes)) > 0;)
            left.append(bytes, static_cast<std::size_t>(count));
        tcsetattr(slave_, TCSANOW, &modes);
        return left;
    }
    // Waits for the program's end, at most `limit`; its status, or -1 if it is still running.
    int exit_status(std::chrono::milliseconds limit) {
        int status = 0;
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return status;
            }
            std::this_thread::sleep_for(1ms);
        }
        return -1;
    }
    bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                if (condition()) return true;
            }
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(1ms);
        }
    }

  private:
    struct Timed {
        Clock::time_point at;
        std::string bytes;
        bool last = false;
    };

    void run() {
        while (!stop_) {
            char bytes[65536];
            const ssize_t count = read(master_, bytes, sizeof bytes);
            {
                const std::lock_guard lock(mutex_);
                if (count > 0) taken_.append(bytes, static_cast<std::size_t>(count));
                answer_questions();
                write_due();
            }
            pollfd ready{master_, POLLIN, 0};
            if (count <= 0) poll(&ready, 1, 1);
        }
    }

    void answer_questions() {
        if (muted_) return;
        answered_.resize(script_.size());
        for (std::size_t i = 0; i < script_.size(); ++i) {
            const Answer& answer = script_[i];
            // A question cut by the end of a read is found in full next time.
            for (std::size_t at;
                 (at = taken_.find(answer.question, answered_[i])) != std::string::npos;) {
                answered_[i] = at + answer.question.size();
                auto when = Clock::now() + answer.delay;
                std::size_t from = 0;
                for (const std::size_t cut : answer.cuts) {
                    queued_.push_back({when, answer.bytes.substr(from, cut - from)});
                    from = cut;
                    when += answer.pause;
                }
                queued_.push_back({when, answer.bytes.substr(from)});
            }
        }
    }

    // Writes what is due, in order; what the terminal cannot take now waits for later.
    void write_due() {
        const auto now = Clock::now();
        for (;;) {
            if (pending_.empty()) {
                auto due = queued_.end();
                for (auto it = queued_.begin(); it != queued_.end(); ++it)
                    if (it->at <= now && (due == queued_.end() || it->at < due->at)) due = it;
                if (due != queued_.end()) {
                    pending_ = std::move(due->bytes);
                    if (due->last) flood_ = nullptr;
                    queued_.erase(due);
                } else if (flood_) {
                    pending_ = flood_();
                } else {
                    return;
                }
            }
            const ssize_t wrote = write(master_, pending_.data(), pending_.size());
            if (wrote <= 0) return;
            pending_.erase(0, static_cast<std::size_t>(wrote));
            if (pending_.empty()) last_sent_ = Clock::now();
        }
    }

    std::vector<Answer> script_;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string taken_;
    std::vector<Timed> queued_;
    std::string pending_;
    std::function<std::string()> flood_;
    bool muted_ = false;
    std::vector<std::size_t> answered_; // for each answer, where its question is looked for
    Clock::time_point last_sent_{};
};

// ";1;2;...", as long a list of parameters as wanted.
std::string parameters(std::size_t bytes) {
    std::string text;
    for (int i = 1; text.size() + 2 <= bytes; ++i)
        text.append(";").append(std::to_string(i % 10));
    return text;
}

bool has_braille(const std::string& out) {
    for (std::size_t at = out.find('\xe2'); at != std::string::npos && at + 1 < out.size();
         at = out.find('\xe2', at + 1))
        if (out[at + 1] >= '\xa0' && out[at + 1] <= '\xa3') return true;
    return false;
}

// The program keeps drawing for `running` without a key, and then a key ends it with 0 within
// `limit`, counted from when the key went out after everything before it; a flood stops there.
void expect_only_a_key_ends_it(ScriptedTerminal& terminal, std::chrono::milliseconds running,
                               std::chrono::milliseconds limit = 1000ms, std::string key = "q") {
    EXPECT_EQ(terminal.exit_status(running), -1) << "it ended without a key";
    terminal.send(key, true);
    const auto pressed = terminal.sent_at();
    const int status = terminal.exit_status(limit + 500ms);
    const auto took = Clock::now() - pressed;
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status;
    EXPECT_LT(took, limit) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                           << " ms from the key to the end";
    EXPECT_TRUE(terminal.took("\x1b[?1049l")) << "the main screen came back";
}

TEST(TerminalAnswers, KittyAnsweringEverything400MsLateStillGetsPictures) {
    ScriptedTerminal terminal({{kitty_query_start, kitty_ok, 400ms},
                               {"\x1b[c", "\x1b[?62;22c", 400ms},
                               {"\x1b[5n", "\x1b[0n", 400ms}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-kitty");
    ASSERT_EQ(terminal.exit_status(2500ms), -1) << "it ended without a key";
    const std::string drawn = terminal.taken();
    EXPECT_NE(drawn.find("\x1b_Ga=T,"), std::string::npos) << "a kitty picture";
    EXPECT_FALSE(has_braille(drawn)) << "braille instead of the picture";
    expect_only_a_key_ends_it(terminal, 0ms, 1000ms);
}

TEST(TerminalAnswers, AKeyPressedWhileTheAnswersAreAwaitedEndsItOnceTheyAreIn) {
    // Escape, whose lone ESC could begin an answer, and a plain key.
    for (const std::string key : {"\x1b", "q"}) {
        ScriptedTerminal terminal({{kitty_query_start, kitty_ok, 400ms},
                                   {"\x1b[c", "\x1b[?62;22c", 400ms},
                                   {"\x1b[5n", "\x1b[0n", 400ms}});
        ASSERT_TRUE(terminal.opened());
        terminal.start("xterm-kitty");
        ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[c"); }, 5s));
        terminal.send(key);
        const auto pressed = terminal.sent_at();
        const int status = terminal.exit_status(3000ms);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status;
        EXPECT_LT(Clock::now() - pressed, 1500ms) << "the answers came 400 ms after the key";
    }
}

TEST(TerminalAnswers, AnswersOfAnyLengthAreNeverKeys) {
    // xterm's own answer to the device attributes is 35 bytes; the other is 300.
    for (const std::string& attributes : {std::string("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"),
                                          "\x1b[?62" + parameters(300 - 6) + "c"}) {
        SCOPED_TRACE(attributes.size());
        ScriptedTerminal terminal({{"\x1b[c", attributes}, {"\x1b[5n", "\x1b[0n"}});
        ASSERT_TRUE(terminal.opened());
        terminal.start("xterm-256color");
        // The same answers again, unasked, between frames.
        ASSERT_EQ(terminal.exit_status(500ms), -1) << "it ended without a key";
        terminal.send(attributes + "\x1b[4;" + parameters(280) + "t" + attributes);
        expect_only_a_key_ends_it(terminal, 1000ms);
    }
}

TEST(TerminalAnswers, PlainXtermGetsItsPaletteOf256Colours) {
    ScriptedTerminal terminal({{"\x1b]4;255;?\x1b\\", "\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\"},
                               {"\x1b[c", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
                               {"\x1b[5n", "\x1b[0n"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm");
    ASSERT_EQ(terminal.exit_status(1000ms), -1) << "it ended without a key";
    EXPECT_NE(terminal.taken().find("38;5;"), std::string::npos) << "256-colour codes";
    expect_only_a_key_ends_it(terminal, 0ms);
}

TEST(TerminalAnswers, AnAnswerInPiecesIsNoKey) {
    // The status answer cut after ESC [ 0, its end 80 ms later; the device attributes cut
    // across the end of the start-up wait.
    ScriptedTerminal terminal(
        {{"\x1b[c", "\x1b[?62;22c", 1400ms, {4}, 300ms}, {"\x1b[5n", "\x1b[0n", 0ms, {3}, 80ms}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-256color");
    expect_only_a_key_ends_it(terminal, 3000ms);
    EXPECT_TRUE(terminal.took("\x1b[5n")) << "the device attributes were taken as an answer";
}

TEST(TerminalAnswers, AFloodOfAnswersDelaysNoKey) {
    ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[5n", "\x1b[0n"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-256color");
    ASSERT_EQ(terminal.exit_status(500ms), -1);
    terminal.flood([] {
        std::string answers;
        for (int i = 0; i < 256; ++i)
            answers += kitty_ok;
        return answers;
    });
    expect_only_a_key_ends_it(terminal, 1000ms, 300ms);
}

TEST(TerminalAnswers, AnEndlessAnswerSwallowsNoKeyThatNoAnswerHolds) {
    ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[5n", "\x1b[0n"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-256color");
    ASSERT_EQ(terminal.exit_status(500ms), -1);
    terminal.mute(); // a terminal does not answer inside its own string
    terminal.send("\x1b_G");
    terminal.flood([] { return std::string(4096, 'A'); });
    // The status answer owed is waited for at the end, for a second at most.
    expect_only_a_key_ends_it(terminal, 1000ms, 1300ms, "\r"); // Enter
}

// What terminals send that is not a key, unasked, between frames: reports of the cursor, of
// focus and of the mouse, the marks around a paste, OSC strings, answers in their 8-bit forms
// and answers with a control byte inside. None of it ends the run; a key does.
TEST(TerminalAnswers, WhatIsNotAKeyNeverEndsIt) {
    const std::string not_keys[] = {
        "\x1b[12;40R",
        "\x1b[I\x1b[O",
        "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!\x1b[32;10;5M",
        "\x1b[200~\x1b[201~",
        "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b]lzarn\x1b\\",
        "\x9b?62;22c\x9b"
        "0n\x9fGi=31;OK\x9c\x90>|XTerm(379)\x9c",
        "\x1b[?62;\r22c\x1b_Gi=31;\x03OK\x1b\\",
    };
    for (const std::string& bytes : not_keys) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[5n", "\x1b[0n"}});
        ASSERT_TRUE(terminal.opened());
        terminal.start("xterm-256color");
        ASSERT_EQ(terminal.exit_status(300ms), -1) << "it ended without a key";
        terminal.send(bytes);
        expect_only_a_key_ends_it(terminal, 500ms);
    }
}

// A terminal that answers the status requests after the drawings 0.8 s late, each answer in
// two pieces: a late answer is its own question's, so the next answer's ESC is never the Escape
// key, and the answers still owed at the end are read before it, none left for the shell.
TEST(TerminalAnswers, LateAnswersInPiecesAreReadAsAnswersAndNoneReachesTheShell) {
    ScriptedTerminal terminal({{"\x1b[14t\x1b[5n", "\x1b[0n"},
                               {"\x1b[c", "\x1b[?62;22c"},
                               {"\x1b[6n", "\x1b[2;2R"},
                               {"\x1b[?2026l\x1b[5n", "\x1b[0n", 800ms, {1}, 100ms}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-256color");
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[?2026l"); }, 5s));
    expect_only_a_key_ends_it(terminal, 3000ms, 1500ms);
    terminal.sent_at(); // every answer the terminal still had to give is out
    EXPECT_EQ(terminal.left_for_the_shell(), "");
}

// A terminal that never answers the status request, but the device attributes and the cursor
// position: the drawings are paced by the cursor position, and the status request is not asked
// again after the start.
TEST(TerminalAnswers, ATerminalThatNeverAnswersTheStatusIsPacedByTheCursorPosition) {
    ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[6n", "\x1b[2;2R"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-256color");
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[?2026l"); }, 5s));
    expect_only_a_key_ends_it(terminal, 1500ms, 300ms);
    const std::string out = terminal.taken();
    const auto count = [&](std::string_view text) {
        int found = 0;
        for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("\x1b[5n"), 1) << "the status request asked again";
    EXPECT_GT(count("\x1b[6n"), 2) << "the drawings were not paced by the cursor position";
}

// A terminal that does not decode UTF-8 and answers nothing but the cursor position: the start
// waits for that answer alone, and the picture is drawn without UTF-8 characters.
TEST(TerminalAnswers, ATerminalWithoutUtf8GetsNoUtf8AndTheStartWaitsForItsOnlyAnswer) {
    ScriptedTerminal terminal(std::vector<Answer>{{"\x1b[6n", "\x1b[2;3R"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-256color");
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[6n"); }, 5s));
    const auto asked = Clock::now();
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[?2026h"); }, 5s));
    EXPECT_LT(Clock::now() - asked, 1000ms) << "the start sat out its limit";
    expect_only_a_key_ends_it(terminal, 500ms);
    const std::string out = terminal.taken();
    const std::string drawn = out.substr(out.find("\x1b[?2026h"));
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    })) << "UTF-8 drawn for a terminal that shows it as Latin-1";
}

// tmux reached over ssh: TERM names xterm, TMUX is not set, and tmux says what it is. No string
// it would take as the pane's title goes to it.
TEST(TerminalAnswers, TmuxReachedOverSshIsAskedNoStringItWouldShow) {
    ScriptedTerminal terminal({{"\x1b[>q", "\x1bP>|tmux 3.3a\x1b\\"},
                               {"\x1b[5n", "\x1b[0n"},
                               {"\x1b[c", "\x1b[?1;2c"},
                               {"\x1b[6n", "\x1b[2;2R"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start("xterm-256color");
    expect_only_a_key_ends_it(terminal, 1000ms);
    EXPECT_FALSE(terminal.took("\x1b_G")) << "the kitty query became the pane's title";
    EXPECT_TRUE(terminal.took("\x1b[?2026h")) << "no picture";
}

} // namespace
