#pragma once

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <sys/user.h>
#endif

#include <functional>
#include <optional>

namespace bench {

// System calls made by a piece of work, counted by tracing a forked copy of this process (the
// copy runs the work, the tracer counts its calls), so the figure needs no tool around the bench.
class SyscallCounter {
public:
    struct PerRun {
        double total = 0;
        double stats = 0;        // stat, lstat, fstat, newfstatat, statx
        double failedStats = 0;  // of those, the ones that found nothing
        double flushes = 0;      // fsync, fdatasync
    };

    // Calls of `fn` per run over `runs` runs; nothing where tracing is not possible here.
    static std::optional<PerRun> Count(int runs, const std::function<void()>& fn) {
#if defined(__x86_64__)
        const pid_t child = ::fork();
        if (child < 0) return std::nullopt;
        if (child == 0) {
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(1);
            ::raise(SIGSTOP);
            ::syscall(SYS_getppid);  // the marks around the work
            for (int i = 0; i < runs; ++i) fn();
            ::syscall(SYS_getppid);
            ::_exit(0);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return std::nullopt;
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        PerRun counts;
        bool entering = true;
        bool counting = false;
        int marks = 0;
        long pending = -1;
        int signal = 0;
        bool reaped = false;
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0)
                break;
            if (::waitpid(child, &status, 0) != child) break;
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                reaped = true;
                break;
            }
            signal = 0;
            if (!WIFSTOPPED(status)) continue;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                signal = WSTOPSIG(status);
                continue;
            }
            user_regs_struct regs{};
            ::ptrace(PTRACE_GETREGS, child, nullptr, &regs);
            const long nr = static_cast<long>(regs.orig_rax);
            if (entering) {
                pending = -1;
                if (nr == SYS_getppid) {
                    counting = ++marks == 1;
                } else if (counting) {
                    counts.total += 1;
                    if (IsStat(nr)) {
                        counts.stats += 1;
                        pending = nr;
                    }
                    if (nr == SYS_fsync || nr == SYS_fdatasync) counts.flushes += 1;
                }
            } else if (pending >= 0 && static_cast<long>(regs.rax) < 0) {
                counts.failedStats += 1;
            }
            entering = !entering;
        }
        if (!reaped) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        if (marks < 2 || runs <= 0) return std::nullopt;
        counts.total /= runs;
        counts.stats /= runs;
        counts.failedStats /= runs;
        counts.flushes /= runs;
        return counts;
#else
        (void)runs;
        (void)fn;
        return std::nullopt;
#endif
    }

private:
    static bool IsStat(long nr) {
#if defined(__x86_64__)
        return nr == SYS_stat || nr == SYS_lstat || nr == SYS_fstat || nr == SYS_newfstatat || nr == SYS_statx;
#else
        (void)nr;
        return false;
#endif
    }
};

}  // namespace bench
