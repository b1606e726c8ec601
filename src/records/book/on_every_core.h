// The records' work spread over the cores the program may run on: a line PC
// has a few, and a benchmark pinned to two must not get fifteen threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "system/cores.h"

// The cores this process may run on (its affinity), at least one.
inline unsigned worker_threads() { return usable_cores(); }

// Runs JOB(0) .. JOB(N - 1) on THREADS (the calling thread one of them), or
// on the cores;
// each worker thread gets its job from MAKE_JOB (state of its own, such as
// a scanner). Which thread runs which index is not fixed: a job's results
// go to its index's own place, and are joined in the order of the indexes.
template <typename MakeJob>
void on_threads(std::size_t n, std::size_t threads, const MakeJob& make_job) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        auto job = make_job();
        for (std::size_t i; (i = next++) < n;) job(i);
    };
    threads = std::max<std::size_t>(1, std::min(n, threads));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
}

template <typename MakeJob>
void on_every_core(std::size_t n, const MakeJob& make_job) {
    on_threads(n, worker_threads(), make_job);
}

// The same for a few long jobs of about one size (the stations' readings):
// each on a thread of its own while they are at most four a core, which the
// system shares the cores among, so that ten of them on three cores end
// together, not four on one core after three on each of the others.
template <typename MakeJob>
void each_on_its_own_thread(std::size_t n, const MakeJob& make_job) {
    const std::size_t cores = worker_threads();
    on_threads(n, n <= 4 * cores ? n : cores, make_job);
}
