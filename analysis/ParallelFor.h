#pragma once

#include <functional>

// The number of threads to use when the caller asks for 0: the machine's cores.
int DefaultThreadCount();

// Runs body(i) for i in [0, count) on up to `threads` threads, each taking the next index in
// turn, and returns when all are done.
void ParallelFor(int count, int threads, const std::function<void(int)>& body);
