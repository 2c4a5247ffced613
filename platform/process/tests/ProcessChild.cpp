// Child of the process tests:
//   child exit <code>
//   child args <file> <arg>...    writes each argument on a line of <file>
//   child stdin <file>            copies standard input to <file>
//   child sleep <file> <ms>       writes its pid to <file>, then sleeps
//   child late <file> <ms> <code> sleeps, then writes <file> and exits with <code>
//   child crash
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 100;
    const std::string command = argv[1];
    if (command == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (command == "args" && argc >= 3) {
        std::ofstream out(argv[2]);
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\n';
        return 0;
    }
    if (command == "stdin" && argc == 3) {
        std::ofstream out(argv[2], std::ios::binary);
        out << std::cin.rdbuf();
        return 0;
    }
    if (command == "sleep" && argc == 4) {
        {
            std::ofstream out(argv[2]);
            out << ::getpid();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        return 0;
    }
    if (command == "late" && argc == 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        std::ofstream(argv[2]) << "done";
        return std::atoi(argv[4]);
    }
    if (command == "crash")
        std::raise(SIGKILL);
    return 101;
}
