// Stands in for an outside program (the updater's installer, the registration
// program, the system information viewer): writes its arguments, one a line, to
// "<its own file>.started" beside itself, then, after BRX_MARKER_SLEEP_MS, also
// "<its own file>.finished".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 2;
    const std::string base(self, static_cast<size_t>(length));
    {
        std::ofstream started(base + ".started.part");
        for (int i = 1; i < argc; ++i)
            started << argv[i] << '\n';
    }
    std::rename((base + ".started.part").c_str(), (base + ".started").c_str());
    if (const char* sleep = std::getenv("BRX_MARKER_SLEEP_MS")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
        std::ofstream finished(base + ".finished");
        finished << "done\n";
    }
    return 0;
}
