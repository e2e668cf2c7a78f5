#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/EconomySimulator.h"
#include "app/ExitCode.h"
#include "app/LevelValidator.h"
#include "engine/assets/ContentError.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write must fail with an error the store reports, not end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    AppOptions opts;
    if (int code = ParseCommandLine(argc, argv, opts); code >= 0) return code;
    try {
        if (opts.validate) return RunLevelValidator(opts);
        if (opts.simulateEconomy) return RunEconomySimulator(opts);
        // On the heap: in a browser the frames run on after main's code is left.
        auto app = std::make_unique<App>(opts);
        return app->Run();
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "haul: bad content: %s\n", e.what());
        return ExitCode::BAD_INPUT;
    } catch (const ExitError& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return e.Code();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return ExitCode::OTHER_ERROR;
    }
}
