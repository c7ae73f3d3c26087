// The COM runtime's two hot paths against what they stand for: CoCreateInstance of a class whose
// library is already loaded against `new` and QueryInterface, and Invoke of a property get by
// DISPID against the vtable call.
#include "report.h"
#include "testserver/counter.h"

#include <com/com.h>
#include <com/server.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <dlfcn.h>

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

// A registry of its own with the test server registered in it, the library loaded.
bool setUp(std::string* registry)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-com-XXXXXX";
    if (!mkdtemp(dir.data()))
        return false;
    *registry = dir;
    setenv("COM_REGISTRY_PATH", dir.c_str(), 1);
    void* server = dlopen(COMTEST_SERVER_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!server) {
        std::fprintf(stderr, "bench_com: %s\n", dlerror());
        return false;
    }
    auto registerServer =
        reinterpret_cast<PFN_DllRegisterServer>(dlsym(server, "DllRegisterServer"));
    if (!registerServer || FAILED(registerServer()))
        return false;
    return SUCCEEDED(com::createInstance(CLSID_Counter, g_counter));
}

} // namespace

int main(int argc, char** argv)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string registry;
    if (!setUp(&registry)) {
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
    std::error_code ec;
    std::filesystem::remove_all(registry, ec);
    CoUninitialize();

    for (const char* name : {"create_instance", "invoke"}) {
        const double ours = reporter.mean(std::string(name) + "/ours");
        const double baseline = reporter.mean(std::string(name) + "/baseline");
        bench::printRatio(name, ours, baseline);
        if (ours > 0)
            bench::printFigure(std::string(name) + "_ns", ours * 1e9, "ns", 1);
    }
    return 0;
}
