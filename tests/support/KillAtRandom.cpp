/*
 * Forks a worker, kills it after a random wait and then drains its pipe to learn the last step it
 * reported.
 */
#include "support/KillAtRandom.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/system/Random.h"

namespace test {

void KillAtRandom::Run(const Work& work, int longestWaitMicroseconds, bool waitForFirstReport, Outcome& outcome) {
    outcome = Outcome{};
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(pipeFds[0]);
        work(pipeFds[1]);
        // _exit skips the exit handlers and stdio buffers the child inherited from the test
        // process, which would otherwise run and flush twice.
        _exit(0);
    }
    // With the parent's write end closed, the draining loop meets end of file once the child is
    // dead, instead of blocking.
    close(pipeFds[1]);
    int reported = -1;
    if (waitForFirstReport) {
        ASSERT_EQ(read(pipeFds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        outcome.firstReport = reported;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(engine::Random::Range(0, longestWaitMicroseconds)));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &outcome.status, 0), child);
    int value = 0;
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    close(pipeFds[0]);
    outcome.lastReport = reported;
}

}  // namespace test
