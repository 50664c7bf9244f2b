/* A disk that fails one call: preloaded (LD_PRELOAD) into a program whose
 * embedded engine reads and writes a database file, it makes the N-th page
 * write or read of that file fail with EIO, once or from then on, the way a
 * failing disk does. Every other call goes through unchanged.
 *
 *   IOFAULT_FILE      the file's name (its last path component), e.g. Quivora.FDB
 *   IOFAULT_CALL      write (pwrite) or read (pread); write by default
 *   IOFAULT_AT        the call that fails, counted from 1 in the process; 0 counts only
 *   IOFAULT_OFFSET    when given, IOFAULT_AT counts only the calls at this byte
 *                     offset: the same page failing in another program
 *   IOFAULT_MODE      once (that call alone) or sticky (that call and every
 *                     later one of the same kind on the file, opened again or not)
 *   IOFAULT_REPORT    a file that receives "failed CALL N: SIZE bytes at OFFSET,
 *                     on the main thread, after R reads" (or "on another
 *                     thread"; "SIZE bytes of zeros" for a write of nothing but
 *                     zero bytes) at each failure, "closed after R reads" when
 *                     the file is closed, and "writes W reads R" when the
 *                     process ends
 *
 * The engine opens with open64 and moves pages with pread64 and pwrite64;
 * the other names are caught too, so that a build calling them is not
 * missed. Calls may come from the engine's own threads, which write pages
 * on their own schedule: what fails there is told to no caller, and the
 * engine writes the page again later. The program calls the engine from
 * its main thread. A write of zeros is the engine reserving pages at the
 * end of the file: when that fails it writes the one page it needs, and
 * reports that write's failure. A write with no read after it before the
 * file is closed may be one the engine makes as it closes the file. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FDS 65536

static atomic_bool onFile[MAX_FDS];
static atomic_bool stuck;
static atomic_ulong writes, reads;
static pthread_once_t setUp = PTHREAD_ONCE_INIT;

static const char* fileName = "";
static int failReads;
static unsigned long failAt;
static long long failOffset = -1;
static atomic_ulong atOffset;
static int sticky;
static const char* reportPath;

static void SetUp(void)
{
    const char* v;
    if ((v = getenv("IOFAULT_FILE"))) fileName = v;
    failReads = (v = getenv("IOFAULT_CALL")) && strcmp(v, "read") == 0;
    failAt = (v = getenv("IOFAULT_AT")) ? strtoul(v, NULL, 10) : 0;
    if ((v = getenv("IOFAULT_OFFSET"))) failOffset = strtoll(v, NULL, 10);
    sticky = (v = getenv("IOFAULT_MODE")) && strcmp(v, "sticky") == 0;
    reportPath = getenv("IOFAULT_REPORT");
}

static void Report(const char* line)
{
    if (!reportPath) return;
    /* The real open: this file is not the database. */
    static __typeof__(&open) realOpen;
    if (!realOpen) realOpen = (__typeof__(&open))dlsym(RTLD_NEXT, "open");
    const int fd = realOpen(reportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, line, strlen(line));
    (void)ignored;
    close(fd);
}

__attribute__((destructor)) static void ReportCounts(void)
{
    char line[96];
    snprintf(line, sizeof line, "writes %lu reads %lu\n", atomic_load(&writes), atomic_load(&reads));
    Report(line);
}

static int Names(const char* path)
{
    pthread_once(&setUp, SetUp);
    if (!path || !*fileName) return 0;
    const char* last = strrchr(path, '/');
    return strcmp(last ? last + 1 : path, fileName) == 0;
}

static int Opened(int fd, const char* path)
{
    if (fd >= 0 && fd < MAX_FDS) atomic_store(&onFile[fd], Names(path));
    return fd;
}

static int AllZeros(const void* buffer, size_t size)
{
    const unsigned char* bytes = buffer;
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return 0;
    return size > 0;
}

/* Whether this call on fd fails; counts it when fd is the file. written is
 * what a write would write, NULL for a read. */
static int Fails(int fd, const void* written, size_t size, long long offset)
{
    pthread_once(&setUp, SetUp);
    const int isRead = written == NULL;
    if (fd < 0 || fd >= MAX_FDS || !atomic_load(&onFile[fd])) return 0;
    const unsigned long n = atomic_fetch_add(isRead ? &reads : &writes, 1) + 1;
    if (failAt == 0 || isRead != failReads) return 0;
    const unsigned long counted = failOffset < 0 ? n : offset == failOffset ? atomic_fetch_add(&atOffset, 1) + 1 : 0;
    if (counted == failAt && sticky) atomic_store(&stuck, 1);
    if (counted == failAt || atomic_load(&stuck)) {
        char line[160];
        snprintf(line, sizeof line, "failed %s %lu: %zu bytes%s at %lld, on %s thread, after %lu reads\n",
                 isRead ? "read" : "write", n, size, !isRead && AllZeros(written, size) ? " of zeros" : "", offset,
                 gettid() == getpid() ? "the main" : "another", atomic_load(&reads));
        Report(line);
        errno = EIO;
        return 1;
    }
    return 0;
}

/* The C library's own function of that name, found once. */
#define REAL(name) \
    static __typeof__(&name) real; \
    if (!real) real = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

static mode_t ModeOf(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...)
{
    REAL(open);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(real(path, flags, mode), path);
}

int open64(const char* path, int flags, ...)
{
    REAL(open64);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(real(path, flags, mode), path);
}

int openat(int dir, const char* path, int flags, ...)
{
    REAL(openat);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(real(dir, path, flags, mode), path);
}

int openat64(int dir, const char* path, int flags, ...)
{
    REAL(openat64);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(real(dir, path, flags, mode), path);
}

int close(int fd)
{
    REAL(close);
    if (fd >= 0 && fd < MAX_FDS && atomic_exchange(&onFile[fd], 0)) {
        char line[64];
        snprintf(line, sizeof line, "closed after %lu reads\n", atomic_load(&reads));
        Report(line);
    }
    return real(fd);
}

static int Duplicated(int from, int to)
{
    if (to >= 0 && to < MAX_FDS) atomic_store(&onFile[to], from >= 0 && from < MAX_FDS && atomic_load(&onFile[from]));
    return to;
}

int dup(int fd)
{
    REAL(dup);
    return Duplicated(fd, real(fd));
}

int dup2(int from, int to)
{
    REAL(dup2);
    return Duplicated(from, real(from, to));
}

int dup3(int from, int to, int flags)
{
    REAL(dup3);
    return Duplicated(from, real(from, to, flags));
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    REAL(pwrite);
    if (Fails(fd, buffer, size, (long long)offset)) return -1;
    return real(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    REAL(pwrite64);
    if (Fails(fd, buffer, size, (long long)offset)) return -1;
    return real(fd, buffer, size, offset);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset)
{
    REAL(pread);
    if (Fails(fd, NULL, size, (long long)offset)) return -1;
    return real(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset)
{
    REAL(pread64);
    if (Fails(fd, NULL, size, (long long)offset)) return -1;
    return real(fd, buffer, size, offset);
}
