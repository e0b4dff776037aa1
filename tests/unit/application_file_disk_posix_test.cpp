// Saving on POSIX file systems: permission bits, links, a read-only or full
// file system and a file-size limit. The mounts live in this process's
// private mount namespace.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/unit/application_file_harness.h"

namespace velmora {
namespace {

// Lays a small tmpfs over "app", so that a test can fill it or make it read-only without touching
// the disk below. Mounting needs privileges; the helpers report failure with a reason, and the
// tests then skip.
class ApplicationFileOnMounts : public ApplicationFileOnDisk {
 protected:
  void TearDown() override {
    // Leave the mount before it is detached; MNT_DETACH takes it out of the tree even if something
    // still uses it.
    fs::current_path(directory.path());
    if (mounted_) umount2((directory.path() / "app").c_str(), MNT_DETACH);
  }

  // Mounts a tmpfs on the working directory, in a mount namespace of this
  // process alone. False with the reason when the machine does not allow it.
  bool MountTmpfsHere(const char* options, std::string& why) {
    // Static because the namespace belongs to the process, not to one test. It is set only once
    // both steps below have succeeded.
    static bool private_namespace = false;
    if (!private_namespace) {
      if (unshare(CLONE_NEWNS) != 0) {
        why = std::string("no private mount namespace: ") + std::strerror(errno);
        return false;
      }
      // A new namespace starts with the propagation of the old one. Where "/" is shared, the tmpfs
      // would appear in the machine's own namespace too without this step.
      if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("mounts cannot be made private: ") + std::strerror(errno);
        return false;
      }
      private_namespace = true;
    }
    const fs::path point = directory.path() / "app";
    fs::current_path(directory.path());
    if (mount("velmora-test", point.c_str(), "tmpfs", 0, options) != 0) {
      why = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
      return false;
    }
    mounted_ = true;
    // Entered anew by path: a working directory set before the mount would still be the directory
    // underneath, and relative names would miss the tmpfs.
    fs::current_path(point);
    return true;
  }

  // To be called after the test has written its old file, since nothing can be created or changed
  // on the mount afterwards.
  bool RemountReadOnly(std::string& why) {
    fs::current_path(directory.path());
    const fs::path point = directory.path() / "app";
    if (mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      why = std::string("cannot remount read-only: ") + std::strerror(errno);
      return false;
    }
    fs::current_path(point);
    return true;
  }

  bool mounted_ = false;
};

mode_t ModeOf(const char* name) {
  struct stat status {};
  // lstat, so that a symbolic link is not mistaken for the file it points to. The failure value
  // lies outside 07777 and so equals no real mode.
  if (lstat(name, &status) != 0 || !S_ISREG(status.st_mode)) return mode_t(-1);
  return status.st_mode & 07777;
}

// The file holds a password: a replaced file keeps the old one's permission
// bits, whatever the umask; a new one gets what the umask leaves.
TEST_F(ApplicationFileOnDisk, ReplacedFileKeepsItsPermissionBits) {
  // A fixed mask makes the results predictable. Under 022 a newly created file cannot have 0664,
  // only 0644, so that case shows that the old bits are put back in spite of the mask.
  mode_t mask = umask(022);
  for (mode_t old_mode : {0600, 0640, 0400, 0664}) {
    WriteFile("Smith.APP", kOldBytes);
    ASSERT_EQ(chmod("Smith.APP", old_mode), 0);
    SaveApplication();
    EXPECT_EQ(ReadFile("Smith.APP"), ApplicationFileText(Application));
    EXPECT_EQ(ModeOf("Smith.APP"), old_mode) << std::oct << old_mode;
  }
  fs::remove("Smith.APP");
  SaveApplication();
  // With no old file to copy from, 0666 less 022 leaves 0644.
  EXPECT_EQ(ModeOf("Smith.APP"), mode_t(0644));
  umask(mask);
}

TEST_F(ApplicationFileOnDisk, SymbolicLinkIsReplacedNotFollowed) {
  WriteFile(directory.path() / "outside.txt", kOldBytes);
  // The first target exists, so a write through the link would change its text. The second lies in
  // a directory that does not exist, so a save that followed the link would have nowhere to write.
  for (const fs::path& target : {directory.path() / "outside.txt", directory.path() / "missing" / "file"}) {
    // Removes the link of the previous round, not its target; create_symlink fails if the name is
    // taken.
    fs::remove("Smith.APP");
    fs::create_symlink(target, "Smith.APP");
    SaveApplication();
    EXPECT_FALSE(fs::is_symlink("Smith.APP")) << target;
    EXPECT_EQ(ReadFile("Smith.APP"), ApplicationFileText(Application));
    EXPECT_EQ(ReadFile(directory.path() / "outside.txt"), kOldBytes);
    EXPECT_FALSE(fs::exists(directory.path() / "missing"));
    EXPECT_EQ(Entries("."), std::set<std::string>{"Smith.APP"});
  }
}

TEST_F(ApplicationFileOnMounts, ReadOnlyFileSystemIsPermissionDenied) {
  std::string why;
  if (!MountTmpfsHere("size=64k", why)) GTEST_SKIP() << why;
  WriteFile("Smith.APP", kOldBytes);
  if (!RemountReadOnly(why)) GTEST_SKIP() << why;
  std::optional<RuntimeFailure> failure = FailureOf(SaveApplication);
  ASSERT_TRUE(failure) << "the save reported success";
  EXPECT_EQ(failure->number(), kPermissionDenied);
  EXPECT_STREQ(failure->what(), "Permission denied (70) writing Smith.APP");
  EXPECT_EQ(ReadFile("Smith.APP"), kOldBytes);
  EXPECT_EQ(Entries("."), std::set<std::string>{"Smith.APP"});
}

TEST_F(ApplicationFileOnMounts, FullFileSystemIsDiskFull) {
  std::string why;
  if (!MountTmpfsHere("size=16k", why)) GTEST_SKIP() << why;
  // Written before the filler, while there is still room.
  WriteFile("Smith.APP", kOldBytes);
  {
    std::ofstream filler("filler", std::ios::binary);
    const std::string block(1024, 'f');
    // The flush after each block brings a full disk to light at once and ends the loop. The count
    // stops it at 1 MiB should the size limit not hold, which the check below then reports.
    for (int i = 0; i < 1024 && filler.write(block.data(), block.size()).flush(); ++i) {
    }
  }
  // Smith.APP takes space as well: with pages of 4 KiB it fills one of the four, and the filler
  // stops at 12288 bytes.
  ASSERT_LT(fs::file_size("filler"), 16u * 1024) << "the file system did not fill up";
  std::optional<RuntimeFailure> failure = FailureOf(SaveApplication);
  ASSERT_TRUE(failure) << "the save reported success";
  EXPECT_EQ(failure->number(), kDiskFull);
  EXPECT_STREQ(failure->what(), "Disk full (61) writing Smith.APP");
  EXPECT_EQ(ReadFile("Smith.APP"), kOldBytes);
  EXPECT_EQ(Entries("."), (std::set<std::string>{"Smith.APP", "filler"}));
}

// In a child, so the limit and any signal stay there. The child answers with
// its exit status: 0 when the save failed as it should.
TEST_F(ApplicationFileOnDisk, FileSizeLimitIsDiskFullAndDoesNotEndTheProgram) {
  WriteFile("Smith.APP", kOldBytes);
  // The new text must be longer than the limit of 50 bytes set below, or the save would rightly
  // succeed.
  ASSERT_GT(ApplicationFileText(Application).size(), 50u);
  pid_t child = fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    // Soft and hard limit alike. Writing past it raises SIGXFSZ, which by default ends the
    // process; where the signal is ignored, the write fails with EFBIG instead.
    rlimit limit{50, 50};
    // The child leaves by _exit throughout: returning would run the rest of the test program a
    // second time, and exit would flush output buffers copied from the parent.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    std::optional<RuntimeFailure> failure = FailureOf(SaveApplication);
    if (!failure) _exit(11);
    if (std::string(failure->what()) != "Disk full (61) writing Smith.APP") _exit(12);
    struct sigaction action {};
    // A null new action only asks for the current one.
    sigaction(SIGXFSZ, nullptr, &action);
    if (action.sa_handler != SIG_DFL) _exit(13);  // the disposition is restored
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Checked first, because the exit status means something only for a child that ended by itself.
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: no limit, 11: reported success, 12: wrong failure, 13: signal not restored";
  EXPECT_EQ(ReadFile("Smith.APP"), kOldBytes);
  EXPECT_EQ(Entries("."), std::set<std::string>{"Smith.APP"});
}

}  // namespace
}  // namespace velmora
