#pragma once

#include <functional>

// Kill tests: a forked child works on and on, writing the number of each finished step to a pipe,
// and is killed with SIGKILL at a random moment; the test then checks what is on disk.
namespace test {

class KillAtRandom {
public:
    // The child's side: works until killed, writing each finished step's number (an int) to
    // reportFd. It should not return; if it does the child exits with 0.
    using Work = std::function<void(int reportFd)>;

    struct Outcome {
        int firstReport = -1;  // the report waited for before the kill was timed (-1: not waited for)
        int lastReport = -1;   // the last number the child reported (-1: none)
        int status = 0;        // the child's end, as waitpid gives it
    };

    // Forks a child that runs work (it dies with this process too), lets it run for 0 to
    // longestWaitMicroseconds drawn from engine::Random (counted from its first report when
    // waitForFirstReport, so that a slow fresh fork does not eat the window), kills and reaps it.
    // Failures are gtest assertions: wrap the call in ASSERT_NO_FATAL_FAILURE.
    static void Run(const Work& work, int longestWaitMicroseconds, bool waitForFirstReport, Outcome& outcome);
};

}  // namespace test
