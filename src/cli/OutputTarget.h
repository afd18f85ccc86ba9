#pragma once
// Where a writing command's result goes. A regular file (or a name not yet taken) is replaced
// whole through the engine's save. Standard output ("-", or a name such as /dev/stdout that
// stands for it) and every target that is not a regular file (a pipe, a FIFO, a character
// device, another open descriptor) get the bytes written to them directly: no temporary file, no
// rename, and an appending redirect keeps appending.

#include <string>

enum class TTargetKind {
    File,        // replaced whole by the engine's save
    Stdout,      // the process's standard output stream
    Descriptor,  // an open descriptor other than standard output, written as it is
    Device,      // an existing entry that is not a regular file, opened for writing as it is
};

struct TOutputTarget {
    TTargetKind Kind = TTargetKind::File;
    std::string Path;  // as given
    int Fd = -1;       // Descriptor: the descriptor
};

// The target that path names: "-" is standard output.
TOutputTarget ResolveTarget(const std::string& path);

// The descriptor that path stands for: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N or /proc/PID/fd/N of this process, also through symbolic links to one of
// them; -1 when path is none of these.
int DescriptorAlias(const std::string& path);
