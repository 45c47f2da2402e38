// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a piece of a test in a forked child under limits a user's machine can impose: a file size limit
// (writes past it fail with EFBIG, as they fail with ENOSPC on a full disk) and an unprivileged user (so
// read-only folders and unreadable files hold even when the tests run as root).
#pragma once

#include <functional>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace k2d::testing {

struct ChildLimits {
    long long fileSizeLimit = -1; // bytes a write may reach; -1: no limit
    bool unprivileged = false;    // run as "nobody" when the tests run as root
    int timeoutSeconds = 0;       // > 0: a child still running then is killed (a reader that blocks)
    long long memoryLimit = -1;   // bytes of address space; -1: no limit (a reader fed without end fails);
                                  // not set under AddressSanitizer, where the timeout alone catches it
};

// AddressSanitizer maps terabytes of shadow memory: an address space limit would fail it, not the reader.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceIsShadowed = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceIsShadowed = true;
#else
inline constexpr bool kAddressSpaceIsShadowed = false;
#endif
#else
inline constexpr bool kAddressSpaceIsShadowed = false;
#endif

// runInChild's status for a child killed at its timeout.
inline constexpr int kChildTimedOut = -2;

// The body's return value as the child's exit status, or -1 when the child did not exit normally.
inline int runInChild(const std::function<int()>& body, ChildLimits limits = {})
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (limits.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing the process
            const rlimit limit{rlim_t(limits.fileSizeLimit), rlim_t(limits.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(120);
        }
        if (limits.memoryLimit >= 0 && !kAddressSpaceIsShadowed) {
            const rlimit limit{rlim_t(limits.memoryLimit), rlim_t(limits.memoryLimit)};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(122);
        }
        if (limits.unprivileged && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(121);
        }
        ::_exit(body());
    }
    int status = 0;
    if (limits.timeoutSeconds > 0) {
        // Polled, so that a body that blocks (on a pipe, say) fails its test instead of hanging the suite.
        for (int waited = 0; waited < limits.timeoutSeconds * 100; ++waited) {
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            if (done == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ::usleep(10'000);
        }
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0) {}
        return kChildTimedOut;
    }
    while (::waitpid(child, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace k2d::testing
