#pragma once
// Much of a large import's time is the first touch of fresh heap memory: on
// the build machine each 4 KB page faulted in costs more than the bytes
// written to it (a 1,000,000-line import made 231,000 page faults and took
// 11.2 s on two cores; with the heap in 2 MB pages, 3,700 faults and 7.2 s,
// its peak memory the same). The C library puts its heap in transparent huge
// pages only when told so at the process's start (the GLIBC_TUNABLES
// variable), so the program starts itself again, once, with it set.
namespace vn {

// Called first thing in main: unless the variable already names the setting,
// the system has no transparent huge pages, or the build checks addresses (its
// own allocator), sets it and replaces the process with a new run of the same
// program and arguments. The restart never runs another program: when the file
// the system started is not the program itself (a launcher runs it: the
// dynamic loader run directly, valgrind, an emulator), when that cannot be
// told, or when a debugger or tracer watches the process, the program runs on
// as it was started. Returns only when it did not (or could not) restart.
// GLIBC_TUNABLES=glibc.malloc.hugetlb=0 keeps it from restarting at all.
void RestartWithHugePageHeap(char** argv);

} // namespace vn
