// SPDX-License-Identifier: MIT
// The COM runtime's two hot paths against what they stand for: CoCreateInstance of a class whose
// library is already loaded against `new` and QueryInterface, and Invoke of a property get by
// DISPID against the vtable call. Besides, the first creation in a fresh process, which reads
// the registry (measured in child processes, the library already mapped).
#include "report.h"

#include <testserver/counter.h>
#include <testsupport/scratchregistry.h>

#include <com/com.h>
#include <com/server.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <algorithm>
#include <chrono>
#include <vector>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

com::Ptr<ICounter> g_counter; // made through the registry, for the two call benchmarks

void createInstance(benchmark::State& state)
{
    for (auto _ : state) {
        ICounter* p = nullptr;
        CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid,
                         reinterpret_cast<void**>(&p));
        benchmark::DoNotOptimize(p);
        p->Release();
    }
}

void newAndQueryInterface(benchmark::State& state)
{
    for (auto _ : state) {
        auto* object = new comtest::Counter;
        ICounter* p = nullptr;
        object->QueryInterface(ICounter::iid, reinterpret_cast<void**>(&p));
        object->Release();
        benchmark::DoNotOptimize(p);
        p->Release();
    }
}

void invokeGet(benchmark::State& state)
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    for (auto _ : state) {
        g_counter->Invoke(DISPID_Counter_Value, GUID_NULL, LOCALE_USER_DEFAULT,
                          DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
        benchmark::DoNotOptimize(result.lVal);
    }
    VariantClear(&result);
}

void vtableGet(benchmark::State& state)
{
    ICounter* counter = g_counter.get();
    for (auto _ : state) {
        LONG value = 0;
        counter->get_Value(&value);
        benchmark::DoNotOptimize(value);
    }
}

// The counter server registered in `registry`, and the object the call benchmarks use made
// through it (which loads the library).
bool setUp(testsupport::ScratchRegistry& registry)
{
    std::string error;
    if (!registry.add(COMTEST_SERVER_PATH, &error)) {
        std::fprintf(stderr, "bench_com: %s\n", error.c_str());
        return false;
    }
    return SUCCEEDED(com::createInstance(CLSID_Counter, g_counter));
}

constexpr const char* kColdChild = "--cold-child";

// In a fresh process: the first CoCreateInstance, the registry read and the class resolved;
// prints its time in nanoseconds.
int coldChild()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!dlopen(COMTEST_SERVER_PATH, RTLD_NOW | RTLD_LOCAL))
        return 1;
    ICounter* p = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid,
                                        reinterpret_cast<void**>(&p));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (FAILED(hr))
        return 1;
    p->Release();
    std::printf("%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
    return 0;
}

// The median of the cold creations of `rounds` child processes, in microseconds; 0 on failure.
double coldCreationMicroseconds(int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        int out[2];
        if (pipe(out) != 0)
            return 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string self = "/proc/self/exe", flag = kColdChild;
        char* argv[] = {self.data(), flag.data(), nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string text;
        char buffer[64];
        for (ssize_t n; rc == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(n));
        close(out[0]);
        int status = 0;
        if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0 || text.empty())
            return 0;
        times.push_back(std::strtod(text.c_str(), nullptr) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kColdChild) == 0)
        return coldChild();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    testsupport::ScratchRegistry registry;
    if (!setUp(registry)) {
        std::fprintf(stderr, "bench_com: cannot register the test server\n");
        return 1;
    }
    benchmark::RegisterBenchmark("create_instance/ours", createInstance);
    benchmark::RegisterBenchmark("create_instance/baseline", newAndQueryInterface);
    benchmark::RegisterBenchmark("invoke/ours", invokeGet);
    benchmark::RegisterBenchmark("invoke/baseline", vtableGet);
    benchmark::Initialize(&argc, argv);
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    g_counter = nullptr;
    // Before the registry goes: the children read it.
    const double coldMicroseconds = coldCreationMicroseconds(21);
    CoUninitialize();

    for (const char* name : {"create_instance", "invoke"}) {
        const double ours = reporter.mean(std::string(name) + "/ours");
        const double baseline = reporter.mean(std::string(name) + "/baseline");
        bench::printRatio(name, ours, baseline);
        if (ours > 0)
            bench::printFigure(std::string(name) + "_ns", ours * 1e9, "ns", 1);
    }
    if (coldMicroseconds > 0)
        std::printf("figure create_instance_cold_us %.1f us\n", coldMicroseconds);
    return 0;
}
