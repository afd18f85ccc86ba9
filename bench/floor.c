/* floor: the physical floor of reading and rewriting a text file. One read of the whole file,
 * the lines counted with memchr, one write of the bytes to OUT. Usage: floor IN OUT [--fsync]
 * With --fsync the output is also flushed to disk, as a safe save does. */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && strcmp(argv[3], "--fsync") != 0)) {
        fprintf(stderr, "usage: floor IN OUT [--fsync]\n");
        return 2;
    }
    int in = open(argv[1], O_RDONLY);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0) {
        perror(argv[1]);
        return 2;
    }
    size_t size = (size_t)st.st_size;
    char* data = malloc(size ? size : 1);
    size_t got = 0;
    while (data && got < size) {
        ssize_t n = read(in, data + got, size - got);
        if (n <= 0) break;
        got += (size_t)n;
    }
    close(in);
    if (!data || got != size) {
        perror(argv[1]);
        return 2;
    }
    size_t lines = 0;
    for (const char* p = data; (p = memchr(p, '\n', (size_t)(data + size - p))) != NULL; ++p) {
        ++lines;
    }
    int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t put = 0;
    while (out >= 0 && put < size) {
        ssize_t n = write(out, data + put, size - put);
        if (n <= 0) break;
        put += (size_t)n;
    }
    if (out < 0 || put != size || (argc == 4 && fsync(out) != 0) || close(out) != 0) {
        perror(argv[2]);
        return 2;
    }
    free(data);
    printf("%zu lines\n", lines);
    return 0;
}
