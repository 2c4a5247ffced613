// What one timer wake-up costs a process on this machine, against the memory the
// process keeps resident and the number of processes waking beside it
// (run-wakecost.sh). It separates the price of the paced workstations' wait
// (run-workstations.sh) from the way they wait.
//   bench_wakecost <processes> <resident-MB> <seconds> <per-second>
// Each process touches <resident-MB> of memory once and keeps it, then, paced like
// a workstation (the processes' phases evenly apart over the interval), sleeps on
// one absolute timer until its next due moment and does about 0.8 ms of work on a
// small buffer. Prints the mean thread CPU a wake-up
// took (from just before the sleep to just after it) and the share of the
// processes' CPU the wake-ups took.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::int64_t microseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return std::int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void sleepUntil(std::int64_t dueUs)
{
    timespec due{};
    due.tv_sec = time_t(dueUs / 1000000);
    due.tv_nsec = long(dueUs % 1000000) * 1000L;
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

// About `us` microseconds of CPU over a 256 KB buffer, as a save's own work.
void work(std::int64_t us)
{
    static std::vector<unsigned char> buffer(256 * 1024);
    const std::int64_t from = microseconds(CLOCK_THREAD_CPUTIME_ID);
    while (microseconds(CLOCK_THREAD_CPUTIME_ID) - from < us)
        for (std::size_t i = 0; i < buffer.size(); i += 64)
            ++buffer[i];
}

struct Result {
    std::int64_t wakes = 0;
    std::int64_t waitingUs = 0;
    std::int64_t totalUs = 0;
};

Result pace(int number, int processes, long residentMb, int seconds, double perSecond, std::int64_t startUs)
{
    std::vector<unsigned char> resident(std::size_t(residentMb) << 20);
    for (std::size_t i = 0; i < resident.size(); i += 4096)
        resident[i] = 1;
    const double intervalUs = 1e6 / perSecond;
    const double phaseUs = intervalUs * (number - 1) / processes;
    const std::int64_t endUs = startUs + std::int64_t(seconds) * 1000000;
    Result r;
    const std::int64_t cpuAtStart = microseconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int n = 0;; ++n) {
        const std::int64_t due = startUs + std::int64_t(phaseUs + n * intervalUs);
        if (due >= endUs)
            break;
        const std::int64_t before = microseconds(CLOCK_THREAD_CPUTIME_ID);
        sleepUntil(due);
        r.waitingUs += microseconds(CLOCK_THREAD_CPUTIME_ID) - before;
        ++r.wakes;
        work(800);
    }
    r.totalUs = microseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuAtStart;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_wakecost <processes> <resident-MB> <seconds> <per-second>\n");
        return 2;
    }
    const int processes = std::atoi(argv[1]);
    const long residentMb = std::atol(argv[2]);
    const int seconds = std::atoi(argv[3]);
    const double perSecond = std::atof(argv[4]);
    if (processes < 1 || residentMb < 0 || seconds < 1 || perSecond <= 0) {
        std::fprintf(stderr, "bench_wakecost: processes, seconds and per-second must be positive\n");
        return 2;
    }
    // every process starts pacing at the same moment, a second after they all exist
    const std::int64_t startUs = (microseconds(CLOCK_REALTIME) / 1000000 + 2) * 1000000;
    int results[2];
    if (pipe(results) != 0) {
        std::perror("pipe");
        return 1;
    }
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) {
            close(results[0]);
            const Result r = pace(i + 1, processes, residentMb, seconds, perSecond, startUs);
            const bool written = write(results[1], &r, sizeof r) == ssize_t(sizeof r);
            _exit(written ? 0 : 1);
        }
    }
    close(results[1]);
    Result sum;
    Result r;
    int reported = 0;
    while (::read(results[0], &r, sizeof r) == ssize_t(sizeof r)) {
        sum.wakes += r.wakes;
        sum.waitingUs += r.waitingUs;
        sum.totalUs += r.totalUs;
        ++reported;
    }
    while (wait(nullptr) > 0) {
    }
    if (reported != processes || sum.wakes == 0) {
        std::fprintf(stderr, "bench_wakecost: %d of %d processes reported\n", reported, processes);
        return 1;
    }
    std::printf("processes %3d  resident %4ld MB  a wake-up %7.1f us  waiting %5.1f%% of their CPU\n", processes,
                residentMb, double(sum.waitingUs) / double(sum.wakes),
                100.0 * double(sum.waitingUs) / double(sum.totalUs));
    return 0;
}
