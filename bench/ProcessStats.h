// What the kernel says about this process: CPU time and wakes, per thread too, and peak
// memory.
#ifndef BENCH_PROCESS_STATS_H
#define BENCH_PROCESS_STATS_H

#include <dirent.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace bench {

// User and system CPU of every thread of the process so far, in seconds.
inline double process_cpu_seconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// A number in a /proc status file, such as /proc/self/status, or -1.
inline long status_value(const std::string& path, const char* field) {
    FILE* file = fopen(path.c_str(), "r");
    if (file == NULL)
        return -1;
    char line[256];
    long value = -1;
    size_t length = strlen(field);
    while (fgets(line, sizeof line, file) != NULL) {
        if (strncmp(line, field, length) == 0 && line[length] == ':') {
            value = strtol(line + length + 1, NULL, 10);
            break;
        }
    }
    fclose(file);
    return value;
}

// A field of /proc/<pid>/status in kB ("VmHWM" is the peak resident set), or -1.
inline long status_kb(const char* field, const char* pid = "self") {
    return status_value(std::string("/proc/") + pid + "/status", field);
}

// Wakes are voluntary context switches: each time a thread slept and was woken again.
// Those of every thread of the process so far, ended ones too.
inline long process_wakes() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// Those of one thread of this process, by its id, or -1.
inline long thread_wakes(long thread) {
    return status_value("/proc/self/task/" + std::to_string(thread) + "/status",
                        "voluntary_ctxt_switches");
}

// Nanoseconds each thread of the process has run, by thread id (schedstat is exact where
// the tick-counted times of stat are not).
inline std::map<long, double> thread_cpu_seconds() {
    std::map<long, double> threads;
    DIR* dir = opendir("/proc/self/task");
    if (dir == NULL)
        return threads;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
        FILE* file = fopen(path.c_str(), "r");
        if (file == NULL)
            continue;
        unsigned long long ns = 0;
        if (fscanf(file, "%llu", &ns) == 1)
            threads[strtol(entry->d_name, NULL, 10)] = static_cast<double>(ns) * 1e-9;
        fclose(file);
    }
    closedir(dir);
    return threads;
}

} // namespace bench

#endif
