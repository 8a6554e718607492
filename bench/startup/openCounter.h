// Counts the files the process opens (open and openat in every form, fopen,
// opendir) by defining those calls in the executable, ahead of every library,
// and passing each on to the next definition (the sim's, then the C library's).
#pragma once

#include <cstdint>

uint64_t fileOpenCount();
