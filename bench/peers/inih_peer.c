/* Peer for compare.sh: inih parses the file; every entry is written back under its section.
 * Usage: inih_peer IN OUT */

#include <ini.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct TState {
    FILE* out;
    char section[256];
    int started;
};

/* Returns nonzero because inih takes 0 as an error on that line. The started flag matters for
   entries ahead of any header: their section is "", which equals the zeroed buffer, so strcmp
   alone would never write "[]". */
static int handler(void* user, const char* section, const char* name, const char* value) {
    struct TState* state = (struct TState*)user;
    if (!state->started || strcmp(section, state->section) != 0) {
        if (state->started) fputs("\r\n", state->out);
        fprintf(state->out, "[%s]\r\n", section);
        /* Copies at most 255 bytes, so the last byte stays the zero that memset put there and the
           name stays terminated. */
        strncpy(state->section, section, sizeof state->section - 1);
        state->started = 1;
    }
    fputs(name, state->out);
    fputc('=', state->out);
    fputs(value ? value : "", state->out);
    fputs("\r\n", state->out);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: inih_peer IN OUT\n");
        return 2;
    }
    struct TState state;
    memset(&state, 0, sizeof state);
    state.out = fopen(argv[2], "wb");
    if (!state.out) {
        perror(argv[2]);
        return 2;
    }
    setvbuf(state.out, NULL, _IOFBF, 1 << 20);
    int error = ini_parse(argv[1], handler, &state);
    if (state.started) fputs("\r\n", state.out);
    /* A positive error is the line number of inih's first parse error and still counts as success;
       only negative results fail. */
    if (fclose(state.out) != 0 || error < 0) {
        fprintf(stderr, "inih failed on %s (%d)\n", argv[1], error);
        return 2;
    }
    return 0;
}
