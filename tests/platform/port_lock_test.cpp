// The per-port station lock as other processes and other users meet it.
#include "platform/port_lock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::platform {
namespace {

// A lock folder like /run/lock: every user may make files in it, sticky.
class PortLockTest : public ::testing::Test {
  protected:
    void SetUp() override { chmod(dir_.path().c_str(), 01777); }

    test::TempDir dir_;
    test::ScopedEnv lockDir_{"KESTROVAN_STATION_LOCK_DIR", dir_.path()};
};

// Another process that takes the lock of comNumber (as user uid when not -1) and holds
// it until ended; what it found is its first byte on the pipe.
class LockingProcess {
  public:
    LockingProcess(int comNumber, uid_t uid = static_cast<uid_t>(-1)) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            if (uid != static_cast<uid_t>(-1) && (setgid(uid) != 0 || setuid(uid) != 0))
                _exit(1);
            const PortLock lock(comNumber);
            const char state = static_cast<char>('0' + static_cast<int>(lock.state()));
            [[maybe_unused]] const ssize_t written = write(fds[1], &state, 1);
            pause();
            _exit(0);
        }
        close(fds[1]);
        char state = '?';
        if (read(fds[0], &state, 1) == 1)
            state_ = static_cast<PortLockState>(state - '0');
        close(fds[0]);
    }
    ~LockingProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::optional<PortLockState> state() const { return state_; }

  private:
    pid_t pid_ = -1;
    std::optional<PortLockState> state_;
};

TEST_F(PortLockTest, PortIsServedByOneStationAndOtherPortsStayFree) {
    PortLock first(5);
    ASSERT_EQ(first.state(), PortLockState::held) << first.reason();
    EXPECT_EQ(PortLock(5).state(), PortLockState::heldByAnother);
    EXPECT_EQ(PortLock(6).state(), PortLockState::held);
    first.release();
    EXPECT_EQ(PortLock(5).state(), PortLockState::held);
}

TEST_F(PortLockTest, AnotherProcessIsRefusedUntilTheHolderEnds) {
    {
        const LockingProcess holder(7);
        ASSERT_EQ(holder.state(), PortLockState::held);
        EXPECT_EQ(PortLock(7).state(), PortLockState::heldByAnother);
        EXPECT_EQ(PortLock(8).state(), PortLockState::held);
    }
    EXPECT_EQ(PortLock(7).state(), PortLockState::held)
        << "the system drops a killed holder's lock";
}

TEST_F(PortLockTest, LinkWhereTheLockFileShouldBeIsNotFollowed) {
    const std::string target = dir_.path() + "/target";
    ASSERT_EQ(symlink(target.c_str(), (dir_.path() + "/kestrovan-COM3.lock").c_str()), 0);
    const PortLock lock(3);
    EXPECT_EQ(lock.state(), PortLockState::unavailable);
    EXPECT_FALSE(lock.reason().empty());
    struct stat info {};
    EXPECT_NE(lstat(target.c_str(), &info), 0) << "nothing was made through the link";
}

TEST_F(PortLockTest, TwoUsersShareTheLocks) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root to run a second user's process (and the user nobody)";
    const uid_t other = nobody->pw_uid;
    {
        const PortLock mine(11);
        ASSERT_EQ(mine.state(), PortLockState::held);
        EXPECT_EQ(LockingProcess(11, other).state(), PortLockState::heldByAnother);
        EXPECT_EQ(LockingProcess(12, other).state(), PortLockState::held);
    }
    // The other user's file, made under a umask of its own, still locks for this user.
    const mode_t savedMask = umask(077);
    const LockingProcess theirs(13, other);
    umask(savedMask);
    ASSERT_EQ(theirs.state(), PortLockState::held);
    EXPECT_EQ(PortLock(13).state(), PortLockState::heldByAnother);
}

} // namespace
} // namespace kv::platform
