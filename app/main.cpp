#include <cstdio>
#include <exception>
#include <memory>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/assets/ContentError.h"

int main(int argc, char** argv) {
    AppOptions opts;
    if (int code = ParseCommandLine(argc, argv, opts); code >= 0) return code;
    try {
        // On the heap: in a browser the frames run on after main's code is left.
        auto app = std::make_unique<App>(opts);
        return app->Run();
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "haul: bad content: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return 3;
    }
}
