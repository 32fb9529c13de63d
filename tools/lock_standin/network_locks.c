/* Stands in for a network file system's locks in the GUI tests, loaded into
 * the application with LD_PRELOAD (there is no NFS server to test against).
 * NFS emulates flock() with a whole-file POSIX lock, which an exclusive lock
 * can only take through a descriptor open for writing: through a read-only
 * one, flock() fails with EBADF. With ZORVIK_LOCK_STANDIN=refuse every lock
 * fails with ENOLCK, as on a server whose lock service does not answer.
 * Everything else goes to the real flock(). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>

int flock(int fd, int operation) {
  static int (*real_flock)(int, int);
  if (!real_flock) real_flock = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
  if (!(operation & LOCK_UN)) {
    const char* mode = getenv("ZORVIK_LOCK_STANDIN");
    if (mode && strcmp(mode, "refuse") == 0) {
      errno = ENOLCK;
      return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if ((operation & LOCK_EX) && flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return -1;
    }
  }
  return real_flock(fd, operation);
}
