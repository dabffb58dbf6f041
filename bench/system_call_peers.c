/* Benchmarks: the plain C system-call peers of one record; see system_call_peers.h. */
#include "system_call_peers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

/* Appends one line to a file by bare system calls, in variants that differ in their locking and in
   whether they ask for the size. Each starts with open_locked, which returns a descriptor already
   holding the lock, or -1 with nothing left open; the caller then writes once and closes it. */
static int open_locked(const char* path, int lock) {
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, lock) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int peer_write_all_calls(const char* path, const char* line, size_t length) {
    int fd = open_locked(path, LOCK_EX | LOCK_NB);
    if (fd < 0) {
        return -1;
    }
    /* A short write counts as failure and is not resumed; the cast keeps the comparison signed, so
       write's -1 is compared as such. */
    int result = write(fd, line, length) == (ssize_t)length ? 0 : -1;
    flock(fd, LOCK_UN);
    close(fd);
    struct stat status;
    if (stat(path, &status) != 0) {
        result = -1;
    }
    return result;
}

static int write_fewest_calls(const char* path, const char* line, size_t length, int lock) {
    int fd = open_locked(path, lock);
    if (fd < 0) {
        return -1;
    }
    int result = write(fd, line, length) == (ssize_t)length ? 0 : -1;
    close(fd);
    return result;
}

int peer_write_fewest_calls(const char* path, const char* line, size_t length) {
    return write_fewest_calls(path, line, length, LOCK_EX | LOCK_NB);
}

int peer_write_fewest_calls_waiting(const char* path, const char* line, size_t length) {
    return write_fewest_calls(path, line, length, LOCK_EX);
}

int peer_write_fewest_calls_sized(const char* path, const char* line, size_t length) {
    int fd = open_locked(path, LOCK_EX | LOCK_NB);
    if (fd < 0) {
        return -1;
    }
    int result = write(fd, line, length) == (ssize_t)length ? 0 : -1;
    struct stat status;
    /* Asked before close, while the lock still keeps other lockers from changing the size. */
    if (fstat(fd, &status) != 0) {
        result = -1;
    }
    close(fd);
    return result;
}
